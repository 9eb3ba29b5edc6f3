#pragma once
// A started database, the hole scene and the play menu's own screens, as the game scene has
// them; frames run headless.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "audio/KestrinAudio.h"
#include "cameras/CoreCameraManager.h"
#include "holegen/HoleEngine.h"
#include "holeplay/RoundEngine.h"
#include "menus/MenuFlowMapper.h"
#include "menus/MenuManager.h"
#include "menus/PlayMenuManager.h"
#include "options/OptionsManager.h"
#include "persistence/DatabaseFixture.h"
#include "platform/Audio.h"
#include "platform/FrameLoop.h"
#include "platform/Time.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiInputField.h"
#include "platform/ui/UiScript.h"
#include "platform/ui/UiText.h"
#include "progression/PlayerManager.h"
#include "progression/StatisticsManager.h"
#include "scene/FlightTemplates.h"
#include "scene/HoleTemplates.h"
#include "scene/MenuScreens.h"
#include "scene/PlayMenuScreens.h"

namespace kestrin::testing {

class PlayMenuFixture : public StartedDatabaseFixture {
 protected:
  void SetUp() override {
    StartedDatabaseFixture::SetUp();
    Time::Reset();
    if (!std::getenv("KESTRIN_ASSETS_DIR")) Files::SetAssetsFolder(std::string(KESTRIN_BINARY_DIR) + "/assets");
    OptionsManager::Instance()->Init();
    StatisticsManager::Instance()->Init();
    RegisterFlightTemplates();
    Audio::UseNull();
    World& w = World::Get();
    auto* holder = w.CreateObject("MenuManager")->AddComponent<MenuManager>();
    w.CreateObject("KestrinAudio")->AddComponent<KestrinAudio>();
    screens = AddMenuScreens(w, *holder);
    AddHoleScene(w);
    // The scene's camera rig, which the preview looks through.
    w.CreateObject("CoreCameraManager")->AddComponent<CoreCameraManager>();
    menu = AddPlayMenuScreens(w, screens);
    // The player has gone from the home screen to the game setup.
    w.FindObjectOfType<MenuFlowMapper>(true)->OpenPlayMenuPanel();
    rounds = RoundEngine::Instance();
  }

  void SetMoney(int money) {
    PlayerData p = DataAccess::GetPlayerData();
    p.Money = money;
    DataAccess::SavePlayerData(p);
    PlayerManager::Instance()->ReloadPlayer();
  }
  int StoredMoney() { return DataAccess::GetPlayerData().Money; }

  // Frames until the preview build in progress has ended (at most `limit`).
  int FinishPreview(int limit = 200) {
    int frames = 0;
    while ((menu->PreviewBuilding() || menu->LoadingHole()) && frames < limit) {
      loop.Step(1.0 / 60);
      ++frames;
    }
    return frames;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.Step(1.0 / 60);
  }

  // The widget a script path names; fails the test when there is none.
  template <typename T = UiElement>
  T* Widget(const std::string& path) {
    std::string error;
    UiElement* e = UiScript::Find(path, error);
    EXPECT_NE(e, nullptr) << error;
    T* typed = dynamic_cast<T*>(e);
    EXPECT_NE(typed, nullptr) << path << " is not of the kind asked for";
    return typed;
  }
  std::string TextOf(const std::string& path) {
    UiElement* e = Widget(path);
    return e ? UiScript::TextOf(*e) : std::string("<none>");
  }
  static bool Shown(const Handle<UiElement>& e) { return e && e->Object().ActiveSelf(); }

  // Opens the menu in practice mode on the course at `index`.
  void PracticeOn(int index) {
    menu->OpenPlayMenu();
    if (rounds->CurrentThrowMode != ThrowMode::PracticeRound) menu->CycleThrowMode();
    while (menu->CurrentCourseIndex != index) menu->NextCourse();
  }

  MenuScreens screens;
  PlayMenuManager* menu = nullptr;
  RoundEngine* rounds = nullptr;
  FrameLoop loop{World::Get()};
};

}  // namespace kestrin::testing
