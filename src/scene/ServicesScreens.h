#pragma once
// The game services' own canvas, over the menus and the hole: the status line, the save and
// load progress screen, the load question, and the provider's screens (leaderboards,
// achievements, saved games, invitations, inbox). Script names: "SavedGameScreen/ContinueButton",
// "LoadGameNotification/YesButton", "Leaderboards/List/Row1" ...
namespace kestrin {

class World;

// Makes the game-services, ads and survey managers and wires the lower layers' link to them.
void AddServicesScreens(World& world);

}  // namespace kestrin
