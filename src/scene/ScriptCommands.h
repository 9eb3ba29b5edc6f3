#pragma once
// The game's own lines for UI scripts: `bot-hole` lets the throw bot play the open hole through
// the player's inputs, up to the hole's results (or fails when no hole is open or the bot
// cannot hole out).
namespace kestrin {

class UiScript;

void AddGameScriptCommands(UiScript& script);

}  // namespace kestrin
