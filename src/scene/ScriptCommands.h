#pragma once
// The game's own lines for UI scripts: `bot-hole` lets the throw bot play the open hole through
// the player's inputs, up to the hole's results (or fails when no hole is open or the bot
// cannot hole out); `bot-approach` lets it throw until the lie offers the tap-in and stops there,
// leaving the tap-in to the script.
namespace kestrin {

class UiScript;

void AddGameScriptCommands(UiScript& script);

}  // namespace kestrin
