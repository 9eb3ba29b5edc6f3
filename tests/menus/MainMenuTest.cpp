/*
 * Plays through the main menu as a player would: widgets are pressed by path, frames are run, and
 * the result is checked on screen, in the live managers and in the stored data. Comparing the live
 * value with the stored one is the heart of most tests, because the two change at different
 * moments, as when a slider acts at once but is saved when its page closes. Pages are nested, so a
 * test has to go back the way it came before it can press a button on an outer page.
 */
#include <clocale>
#include <string>
#include <vector>

#include "menus/MenuFixture.h"
#include "persistence/UpgradeChain.h"
#include "platform/Settings.h"

namespace kestrin::testing {
namespace {

// Taps a widget from inside a running frame loop, where the test body has no chance to act. Each
// update looks the path up afresh and taps the widget's centre; a missing or hidden widget, or a
// tap nothing takes, is not counted and is tried again on the next update.
class Tapper : public Component {
 public:
  std::string path;
  int taps = 0;
  void Update() override {
    std::string error;
    if (UiElement* e = UiScript::Find(path, error); e && e->Visible() && Ui::Tap(e->ScreenRect().Center())) ++taps;
  }
};

class MainMenuTest : public MenuFixture {
 protected:
  void SetUp() override {
    // The fixture's own setup must come first, since main is used right after it. The one frame
    // lets the opened menu settle before a test presses anything.
    MenuFixture::SetUp();
    main->OpenMainMenu();
    Frames(1);
  }
};

TEST_F(MainMenuTest, OpeningShowsTheTitleAndItsButtonsAndPlayEndsInOnOpenPlayMenu) {
  EXPECT_TRUE(Shown("MainMenuCanvas/Screen"));
  EXPECT_TRUE(Shown("MainMenu/PlayButton"));
  int opened = 0;
  main->OnOpenPlayMenu.Add([&] { ++opened; });
  Press("MainMenu/PlayButton");
  // The switch takes several frames: after one the transition covers the screen and the event has
  // not fired, and after three it has fired once and the title screen is gone.
  Frames(1);
  EXPECT_TRUE(Shown("MainMenuCanvas/Transition")) << "the transition covers the switch";
  EXPECT_EQ(opened, 0);
  Frames(2);
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(Shown("MainMenuCanvas/Screen"));
}

TEST_F(MainMenuTest, SlidersApplyAtOnceAndAreStoredOnlyWhenTheirPageCloses) {
  struct Case {
    const char* page;
    const char* slider;
    const char* key;
    // A pointer to member lets the same loop read and check a different option in each row.
    float OptionsManager::*field;
    bool audible;  // moves a volume the players follow
  };
  const Case cases[] = {
      {"AudioButton", "AudioOptions/MusicVolumeSlider", "MUSIC_VOLUME", &OptionsManager::MusicVolume, true},
      {"AudioButton", "AudioOptions/SFXVolumeSlider", "SFX_VOLUME", &OptionsManager::SFXVolume, false},
      {"TouchButton", "TouchOptions/TwistSpeedSlider", "TWIST_SENSITIVITY", &OptionsManager::TwistSensitivity, false},
      {"TouchButton", "TouchOptions/PinchSpeedSlider", "PINCH_SENSITIVITY", &OptionsManager::PinchSensitivity, false},
  };
  // A locale with a decimal comma must not change what is stored.
  const char* commaLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slider);
    Press("MainMenu/OptionsButton");
    Press(std::string("Options/") + c.page);
    // Taken before the slider moves, so the later comparison proves that nothing was written,
    // whatever the stored value happened to be.
    std::string before = StoredOption(c.key);
    auto* slider = Widget<UiSlider>(c.slider);
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->Value(), OptionsManager::Instance()->*c.field) << "the page opens at the option";
    ASSERT_TRUE(slider->MoveTo(0.83f));
    EXPECT_FLOAT_EQ(OptionsManager::Instance()->*c.field, 0.83f);
    if (c.audible) {
      ASSERT_FALSE(KestrinAudio::Instance()->MusicAudioSources.empty()) << "the menu music plays";
      // The playing source follows the slider with no frame run in between, while the page is
      // still open.
      EXPECT_FLOAT_EQ(KestrinAudio::Instance()->MusicAudioSources[0]->Volume(), 0.83f);
    }
    EXPECT_EQ(StoredOption(c.key), before) << "nothing is stored while the page is open";
    // The part of the slider's path before the slash names its page, so
    // AudioOptions/MusicVolumeSlider gives AudioOptions/BackButton.
    Press(std::string(c.slider).substr(0, std::string(c.slider).find('/')) + "/BackButton");
    // Closing the page is what stores the value, with a point as the decimal sign; formatting by
    // the comma locale would give 0,83.
    EXPECT_EQ(StoredOption(c.key), "0.83");
    // Returns to the title page, because the next case starts from MainMenu/OptionsButton.
    Press("Options/BackButton");
  }
  // setlocale returns null when the system lacks that locale. Nothing was changed then, so there
  // is nothing to put back.
  if (commaLocale) std::setlocale(LC_NUMERIC, "C");
}

TEST_F(MainMenuTest, EnablingTooltipsResetsEveryShownFlagAndDisablingResetsNone) {
  // Each stored key is paired with its live field, so the test catches a reset that reaches one
  // and misses the other.
  const std::vector<std::pair<const char*, bool OptionsManager::*>> flags = {
      {"TOOLTIP_SHOWN_POWER_METER", &OptionsManager::TooltipShownPowerMeter},
      {"TOOLTIP_SHOWN_THROW_SETTINGS", &OptionsManager::TooltipShownThrowSettings},
      {"TOOLTIP_SHOWN_GAME_MODE", &OptionsManager::TooltipShownGameMode},
      {"TOOLTIP_SHOWN_BIOMES", &OptionsManager::TooltipShownBiomes},
      {"TOOLTIP_SHOWN_COURSES", &OptionsManager::TooltipShownCourses},
      {"TOOLTIP_SHOWN_SLIDERS", &OptionsManager::TooltipShownSliders},
      {"TOOLTIP_SHOWN_TEEPIN", &OptionsManager::TooltipShownTeePin}};
  OptionsManager& o = *OptionsManager::Instance();
  auto markAllShown = [&] {
    for (auto& [key, field] : flags) {
      DataAccess::SaveOption(key, "true");
      o.*field = true;
    }
  };
  struct Case {
    bool startOn;
    const char* question;
    const char* stored;
    bool flagsAfter;
  };
  // Starting with tooltips off, the page asks to enable them, stores true and clears all the shown
  // flags, so each tip can appear again. Starting with them on, it stores false and the flags stay
  // true.
  for (const Case& c :
       {Case{false, "Enable Tooltips?", "true", false}, Case{true, "Disable Tooltips?", "false", true}}) {
    SCOPED_TRACE(c.question);
    // Run for both cases, since the first one clears the flags and the second needs them set to
    // show that disabling leaves them alone.
    markAllShown();
    o.ShowTooltips = c.startOn;
    Press("MainMenu/OptionsButton");
    Press("Options/TooltipsButton");
    EXPECT_EQ(Text("ToggleTooltipsConfirmation/Message"), c.question);
    Press("ToggleTooltipsConfirmation/YesButton");
    EXPECT_FALSE(Shown("ToggleTooltipsConfirmation"));
    EXPECT_EQ(StoredOption("SHOW_TOOLTIPS"), c.stored);
    EXPECT_EQ(o.ShowTooltips, !c.startOn);
    for (auto& [key, field] : flags) {
      EXPECT_EQ(StoredOption(key), c.flagsAfter ? "true" : "false") << key;
      EXPECT_EQ(o.*field, c.flagsAfter) << key;
    }
    Press("Options/BackButton");
  }
}

TEST_F(MainMenuTest, AResetErasesTheDataAndReloadsOptionsStatisticsAndPlayerInPlace) {
  DataAccess::SaveOption("MUSIC_VOLUME", "0.90");
  DataAccess::SaveStatistic("VIDEOS_WATCHED", "4");
  // Both managers load the values just saved, so the defaults seen after the reset can come only
  // from a reload and not from managers that never held anything else.
  OptionsManager::Instance()->Init();
  StatisticsManager::Instance()->Init();
  PlayerManager& pm = *PlayerManager::Instance();
  pm.ReloadPlayer();
  int freshMoney = pm.CurrentPlayer.Money;
  pm.CurrentPlayer.Money += 500;
  // The extra 500 is both in memory and in the file, so the reset has to replace both copies.
  pm.SavePlayer();
  int opened = 0;
  main->OnOpenPlayMenu.Add([&] { ++opened; });

  Press("MainMenu/OptionsButton");
  Press("Options/ResetButton");
  Press("ResetConfirmation/YesButton");
  // The reset runs behind a transition, so frames are stepped until it ends. The limit of ten
  // keeps a stuck transition from hanging the test, and the assertion below then fails.
  for (int i = 0; i < 10 && main->InTransition(); ++i) Frames(1);
  ASSERT_FALSE(main->InTransition());

  EXPECT_FLOAT_EQ(OptionsManager::Instance()->MusicVolume, 0.25f);
  EXPECT_EQ(StatisticsManager::Instance()->VideosWatched, 0);
  EXPECT_EQ(StoredStatistic("VIDEOS_WATCHED"), "0");
  EXPECT_EQ(pm.CurrentPlayer.Money, freshMoney) << "the player record follows the erased file";
  // Saving writes the record held in memory. Had the reset erased only the file, this would put
  // the extra 500 back.
  pm.SavePlayer();
  EXPECT_EQ(DataAccess::GetPlayerData().Money, freshMoney) << "a later save does not bring the old coins back";
  // Pressing Play ends its transition by raising OnOpenPlayMenu; the transition of a reset must
  // end without it.
  EXPECT_EQ(opened, 0) << "a reset does not restart the game";
  EXPECT_FALSE(Shown("MainMenuCanvas/Transition"));
  EXPECT_FALSE(Shown("ResetConfirmation"));
  EXPECT_TRUE(Shown("Options/ResetButton")) << "the player stays on the options page";
}

TEST_F(MainMenuTest, TheSingleUpgradeStepsStayOutOfThePlayersGame) {
  const auto& versions = UpgradeChain::Versions();
  // The test uses the last three versions: it builds the oldest of them, steps to the middle one
  // and updates to the newest. With fewer, the indexes below would run off the front of the list.
  ASSERT_GE(versions.size(), 3u);
  // An older file, so that the next single step would do something.
  fs::remove(Live());
  BuildAt(versions[versions.size() - 3]);
  const std::string next = versions[versions.size() - 2];

  Press("MainMenu/OptionsButton");
  Press("Options/DatabaseButton");
  EXPECT_FALSE(Shown("Database/StepButtons")) << "hidden by default";
  EXPECT_TRUE(Shown("Database/UpdateButton"));
  EXPECT_EQ(Text("Database/DatabaseVersionText"), "Database version " + versions[versions.size() - 3]);
  // Calls the step directly, past the hidden buttons, to show that the refusal is in the step
  // itself and not just in what the page displays.
  main->UpdateDatabase(next);
  EXPECT_EQ(DataAccess::GetDatabaseVersion(), versions[versions.size() - 3]) << "a step is refused in the game";

  Press("Database/UpdateButton");
  // The player's button goes through all remaining versions in one press, two here, where a single
  // step would stop at the middle one.
  EXPECT_EQ(DataAccess::GetDatabaseVersion(), versions.back());
  EXPECT_EQ(Text("Database/DatabaseVersionText"), "Database version " + versions.back());
  Press("Database/BackButton");

  Settings::Override("developer_database_steps", "true");
  // The update above brought the file to the newest version, so it is rebuilt at the old one to
  // give the single step work to do. The page was closed earlier and is opened again with the
  // setting on.
  fs::remove(Live());
  BuildAt(versions[versions.size() - 3]);
  Press("Options/DatabaseButton");
  EXPECT_TRUE(Shown("Database/StepButtons"));
  Press("Database/StepButtons/Step" + next);
  EXPECT_EQ(DataAccess::GetDatabaseVersion(), next);
  // Turns the setting off again, so that the step buttons are not left showing for whatever runs
  // next.
  Settings::Override("developer_database_steps", "false");
}

TEST_F(MainMenuTest, ConfirmationPagesOpenAndCloseAndQuitEndsTheGame) {
  struct Case {
    const char* opener;
    const char* page;
    const char* closer;
  };
  // Each page is opened from the title page and its closer leads back there, so the rows can
  // follow one another without a new setup. The quit row answers No, which must leave the game
  // running.
  for (const Case& c : {Case{"MainMenu/AboutButton", "About", "About/BackButton"},
                        Case{"MainMenu/SupporterButton", "Supporter", "Supporter/BackButton"},
                        Case{"MainMenu/QuitButton", "QuitConfirmation", "QuitConfirmation/NoButton"}}) {
    SCOPED_TRACE(c.page);
    Press(c.opener);
    EXPECT_TRUE(Shown(c.page));
    Press(c.closer);
    EXPECT_FALSE(Shown(c.page));
  }
  Press("MainMenu/QuitButton");
  // The player's tap lands during a running frame loop, which the quit ends on that frame.
  auto* tapper = World::Get().CreateObject("Tapper")->AddComponent<Tapper>();
  tapper->path = "QuitConfirmation/YesButton";
  FrameLoop::Options run;
  // Fifty frames is only a stop in case the quit is ignored. The count of 1 below shows that the
  // loop ended on the frame of the tap and not at this limit, and the tap count shows that the
  // press really landed.
  run.maxFrames = 50;
  run.fixedDt = 0.016;
  int64_t before = Time::FrameCount();
  EXPECT_EQ(loop.Run(run), 0);
  EXPECT_EQ(tapper->taps, 1);
  EXPECT_EQ(Time::FrameCount() - before, 1);
}

}  // namespace
}  // namespace kestrin::testing
