#pragma once
// The head-to-head match as an editor sets it up: the match session with its message broker
// and screens, the avatars and their template.
namespace kestrin {

class MultiplayerManager;
class World;

// The "Avatar" template: a standing figure with a name tag.
void RegisterAvatarTemplate();
MultiplayerManager* AddMultiplayerScreens(World& world);

}  // namespace kestrin
