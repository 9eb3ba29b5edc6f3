#pragma once
// The menus of the game scene: the main-menu canvas with its options pages, and the play-menu
// canvas with the navigator, the player and the settings panels. Laid out for a phone held
// sideways (1280 x 720 reference), every control big enough for a thumb and named so that a
// script reaches it: "MainMenu/PlayButton", "Options/AudioButton", "Home/SettingsButton",
// "Settings/AudioButton", "Attributes/Power/BuyButton" ...
namespace kestrin {

class MenuManager;
class SceneObject;
class World;

struct MenuScreens {
  SceneObject* MainMenuCanvas = nullptr;
  SceneObject* PlayMenuCanvas = nullptr;
  // Where the game-setup screens of the play menu go, and the fly-by view.
  SceneObject* PlayMenuPanel = nullptr;
  SceneObject* FlyByPanel = nullptr;
};

// Builds both canvases and the menu components, and sets the menu holder's references.
MenuScreens AddMenuScreens(World& world, MenuManager& menus);

}  // namespace kestrin
