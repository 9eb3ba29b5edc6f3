/*
 * Builds the menu screens in a test world over a started database and gives tests helpers to drive
 * and read them. SetUp creates the managers and screens, loads options, statistics and sounds,
 * then runs one frame before the test body starts. Press, Shown, Widget and Text look widgets up
 * by path through UiScript, while StoredOption and StoredStatistic query the tables, so a test can
 * compare what a screen shows with what was saved.
 */
#pragma once
// The menus of the game scene over a started database, without the start-up object: the
// tests open screens and press their buttons as a player would.
#include <cstdlib>
#include <string>

#include "audio/KestrinAudio.h"
#include "menus/MainMenuManager.h"
#include "menus/MenuFlowMapper.h"
#include "menus/MenuManager.h"
#include "menus/PlayerPanels.h"
#include "menus/SettingsPanels.h"
#include "options/OptionsManager.h"
#include "persistence/DatabaseFixture.h"
#include "platform/Audio.h"
#include "platform/FrameLoop.h"
#include "platform/Time.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiScript.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiText.h"
#include "progression/PlayerManager.h"
#include "progression/StatisticsManager.h"
#include "scene/MenuScreens.h"

namespace kestrin::testing {

class MenuFixture : public StartedDatabaseFixture {
 protected:
  void SetUp() override {
    StartedDatabaseFixture::SetUp();
    Time::Reset();
    Audio::UseNull();
    Ui::SetScreenSize(1280, 720);
    if (const char* assets = std::getenv("KESTRIN_ASSETS_DIR")) Files::SetAssetsFolder(assets);
    World& w = World::Get();
    // The MenuManager has to exist before AddMenuScreens, which takes it by reference, and the
    // KestrinAudio component before its instance is told to load.
    auto* holder = w.CreateObject("MenuManager")->AddComponent<MenuManager>();
    w.CreateObject("KestrinAudio")->AddComponent<KestrinAudio>();
    screens = AddMenuScreens(w, *holder);
    OptionsManager::Instance()->Init();
    StatisticsManager::Instance()->Init();
    KestrinAudio::Instance()->Load();
    main = holder->MainMenuManager;
    flow = w.FindObjectOfType<MenuFlowMapper>(true);
    player = w.FindObjectOfType<PlayerPanels>(true);
    settings = w.FindObjectOfType<SettingsPanels>(true);
    Frames(1);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.Step(0.016);
  }
  // The play menu as the start-up leaves it: canvas shown, home screen up.
  void OpenPlayMenuCanvas() {
    screens.PlayMenuCanvas->SetActive(true);
    PlayerManager::Instance()->ReloadPlayer();
  }
  // Taps the widget a path names, through the same hit-testing a player's tap takes.
  void Press(const std::string& path) {
    // A failed ASSERT leaves only this helper; the calling test carries on after it.
    std::string error;
    UiElement* e = UiScript::Find(path, error);
    ASSERT_NE(e, nullptr) << error;
    ASSERT_TRUE(e->Visible()) << path << " is hidden";
    Ui::Tap(e->ScreenRect().Center());
  }
  // A path that names nothing gives false just as a hidden widget does, so a mistyped path also
  // satisfies an expectation of false.
  bool Shown(const std::string& path) {
    std::string error;
    UiElement* e = UiScript::Find(path, error);
    return e && e->Visible();
  }
  // Uses EXPECT because ASSERT cannot stand in a function that returns a value. The caller gets
  // null both for a missing widget and for one of another type.
  template <typename T>
  T* Widget(const std::string& path) {
    std::string error;
    T* t = dynamic_cast<T*>(UiScript::Find(path, error));
    EXPECT_NE(t, nullptr) << path << ": " << error;
    return t;
  }
  // For a missing widget the lookup error comes back in angle brackets, so a failed comparison
  // prints the reason.
  std::string Text(const std::string& path) {
    std::string error;
    UiElement* e = UiScript::Find(path, error);
    return e ? UiScript::TextOf(*e) : "<" + error + ">";
  }
  std::string StoredOption(const std::string& key) {
    return Scalar("SELECT [OptionValue] FROM [Options] WHERE [OptionName] = '" + key + "';");
  }
  std::string StoredStatistic(const std::string& key) {
    return Scalar("SELECT [StatisticsValue] FROM [Statistics] WHERE [StatisticsName] = '" + key + "';");
  }

  FrameLoop loop{World::Get()};
  MenuScreens screens;
  MainMenuManager* main = nullptr;
  MenuFlowMapper* flow = nullptr;
  PlayerPanels* player = nullptr;
  SettingsPanels* settings = nullptr;
};

}  // namespace kestrin::testing
