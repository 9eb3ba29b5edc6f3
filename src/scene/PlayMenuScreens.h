#pragma once
// The play menu's game-setup screens as the scene editor lays them out for a phone held
// sideways: the mode box, the hole info, the play bar, the round in progress, the pop-up
// panels (course details, tee and pin, purchases, seed, discard, scorecard, developer), the
// fly-by view, the loading cover and the demo-reel overlay. Every widget is named, so a UI
// script reaches it as "PlayMenu/PlayButton".
namespace kestrin {

class PlayMenuManager;
class SceneObject;
class World;
struct MenuScreens;

// Builds the game-setup screens into the play-menu canvas of `menus` (its "PlayMenu" page and
// its fly-by view) and the PlayMenuManager that drives them, and hands the manager to the menu
// holder.
PlayMenuManager* AddPlayMenuScreens(World& world, const MenuScreens& menus);

}  // namespace kestrin
