#pragma once
// Holds the two menu controllers; every screen reaches the menus through these references
// (set when the game scene is built).
#include "core/Singleton.h"

namespace kestrin {

class MainMenuManager;
class PlayMenuManager;

class MenuManager : public Singleton<MenuManager> {
 public:
  kestrin::MainMenuManager* MainMenuManager = nullptr;
  kestrin::PlayMenuManager* PlayMenuManager = nullptr;
};

}  // namespace kestrin
