// The play menu's pages from the home screen: the game setup and the discs open and close
// with the click, leaving the setup builds the preview again, and the pages that are not
// offered answer with the refusal sound and change nothing. The "?" beside the mode box, the
// course and biome choosers and in the tee and pin panel opens its one-time tip.
#include <filesystem>
#include <functional>
#include <string>

#include "audio/MenuSounds.h"
#include "menus/PlayMenuFixture.h"
#include "menus/SettingsPanels.h"
#include "options/OptionsManager.h"
#include "services/GameServicesManager.h"

namespace kestrin::testing {
namespace {

class PlayMenuPagesTest : public PlayMenuFixture {
 protected:
  void SetUp() override {
    PlayMenuFixture::SetUp();
    // The sounds come from the built assets, whichever folder the database was made from.
    const std::filesystem::path assets = Files::AssetsFolder();
    Files::SetAssetsFolder(std::filesystem::path(KESTRIN_BINARY_DIR) / "assets");
    KestrinAudio::Instance()->Load();
    Files::SetAssetsFolder(assets);
  }
  // The clip the action plays ("" for none).
  static std::string Sound(const std::function<void()>& action) {
    const size_t before = Audio::Recorder()->History().size();
    action();
    const auto& history = Audio::Recorder()->History();
    return history.size() > before ? history.back().clip : std::string();
  }
  static std::string StoredOption(const std::string& key) {
    for (const OptionData& o : DataAccess::GetOptions())
      if (o.OptionName == key) return o.OptionValue;
    return "<none>";
  }
  bool Press(const std::string& path) {
    auto* b = Widget<UiButton>(path);
    return b && b->Press();
  }
};

TEST_F(PlayMenuPagesTest, TheSetupAndTheDiscsOpenFromHomeAndLeavingTheSetupBuildsThePreview) {
  menu->OpenPlayMenu();
  FinishPreview();
  const std::string click = Sound(MenuSounds::Click), bad = Sound(MenuSounds::Bad);
  ASSERT_FALSE(click.empty());
  ASSERT_NE(click, bad);
  const int started = menu->PreviewBuildsStarted();

  EXPECT_EQ(Sound([&] { EXPECT_TRUE(Press("PlayMenu/BackButton")); }), click);
  EXPECT_TRUE(Widget("Home/PlayButton")->Visible());
  EXPECT_FALSE(Widget("PlayMenu/ModeBox")->Visible());
  EXPECT_EQ(menu->PreviewBuildsStarted(), started + 1);
  FinishPreview();

  EXPECT_EQ(Sound([&] { EXPECT_TRUE(Press("Home/PlayButton")); }), click);
  EXPECT_TRUE(Widget("PlayMenu/ModeBox")->Visible());
  EXPECT_FALSE(Widget("Home/PlayButton")->Visible());
  EXPECT_EQ(menu->PreviewBuildsStarted(), started + 1) << "opening the setup shows the hole already built";
  ASSERT_TRUE(Press("PlayMenu/BackButton"));
  FinishPreview();

  EXPECT_EQ(Sound([&] { EXPECT_TRUE(Press("Home/DiscsButton")); }), click);
  EXPECT_TRUE(Widget("Discs/MyBagButton")->Visible());
  EXPECT_EQ(Sound([&] { EXPECT_TRUE(Press("Discs/BackButton")); }), click);
  EXPECT_TRUE(Widget("Home/PlayButton")->Visible());
  EXPECT_FALSE(Widget("Discs/MyBagButton")->Visible());

  const std::function<void()> notOffered[] = {[&] { menu->OpenPlayMenuThrowType(); },
                                              [&] { menu->OpenPlayMenuThrowConfiguration(); },
                                              [&] { menu->OpenPlayMenuThrowConditions(); }};
  for (const auto& open : notOffered) {
    EXPECT_EQ(Sound(open), bad);
    EXPECT_TRUE(Widget("Home/PlayButton")->Visible());
    EXPECT_EQ(menu->PreviewBuildsStarted(), started + 2);
  }
}

TEST_F(PlayMenuPagesTest, EachQuestionMarkOpensItsTipOnceAndClosingItKeepsItClosed) {
  struct Case {
    const char* opener;
    const char* tip;
    bool OptionsManager::*shown;
    const char* key;
    ThrowMode mode;
    bool inTeePin;
  };
  const Case cases[] = {
      {"ModeBox/TooltipGameModeButton", "TooltipGameMode", &OptionsManager::TooltipShownGameMode,
       "TOOLTIP_SHOWN_GAME_MODE", ThrowMode::QuickPlay, false},
      {"BiomeButton/TooltipBiomesButton", "TooltipBiomes", &OptionsManager::TooltipShownBiomes,
       "TOOLTIP_SHOWN_BIOMES", ThrowMode::QuickPlay, false},
      {"CourseButton/TooltipCoursesButton", "TooltipCourses", &OptionsManager::TooltipShownCourses,
       "TOOLTIP_SHOWN_COURSES", ThrowMode::PracticeRound, false},
      {"CourseSettingsPanelCard/TooltipTeePinButton", "TooltipTeePin", &OptionsManager::TooltipShownTeePin,
       "TOOLTIP_SHOWN_TEEPIN", ThrowMode::QuickPlay, true},
  };
  OptionsManager* options = OptionsManager::Instance();
  ASSERT_TRUE(options->ShowTooltips);
  menu->OpenPlayMenu();
  FinishPreview();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opener);
    if (rounds->CurrentThrowMode != c.mode) menu->CycleThrowMode();
    FinishPreview();
    if (c.inTeePin) menu->OpenCourseSettingsPanel();
    Frames(1);
    ASSERT_FALSE(options->*c.shown);
    ASSERT_TRUE(Widget(c.opener)->Visible());
    ASSERT_TRUE(Press(c.opener));
    UiElement* tip = Widget(std::string(c.tip) + "/NoButton");
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->Visible());
    ASSERT_TRUE(Press(std::string(c.tip) + "/NoButton"));
    EXPECT_FALSE(tip->Visible());
    EXPECT_TRUE(options->*c.shown);
    EXPECT_EQ(StoredOption(c.key), "true");
    Frames(1);
    EXPECT_FALSE(Widget(c.opener)->Visible()) << "a closed tip is not offered again";
    if (c.inTeePin) menu->CloseCourseSettingsPanel();
  }
  // With the tips switched off, no "?" shows.
  options->ShowTooltips = false;
  options->TooltipShownGameMode = false;
  Frames(1);
  EXPECT_FALSE(Widget("ModeBox/TooltipGameModeButton")->Visible());
}

// Opening the menu puts the services' own screens away: the saved-game progress screen, its
// continue button and the load question (the services manager's reset), and the game-services
// page a saved game was loaded from; the settings page under it stays.
TEST_F(PlayMenuPagesTest, OpeningPutsTheServicesScreensAway) {
  GameServicesManager* services = GameServicesManager::Instance();
  World& w = World::Get();
  SceneObject* progress = w.CreateObject("SavedGameScreen");
  SceneObject* proceed = w.CreateObject("ContinueButton", &progress->GetTransform());
  SceneObject* question = w.CreateObject("LoadGameNotification");
  services->UI.SavedGameScreenPanel = progress;
  services->UI.SavedGameScreenContinueButton = proceed;
  services->UI.LoadGameNotificationPanel = question;
  SettingsPanels* settings = w.FindObjectOfType<SettingsPanels>(true);
  ASSERT_NE(settings, nullptr);
  menu->OpenPlayMenu();
  FinishPreview();
  ASSERT_TRUE(Press("PlayMenu/BackButton"));
  ASSERT_TRUE(Press("Home/SettingsButton"));
  ASSERT_TRUE(Press("Settings/GameServicesButton"));
  ASSERT_TRUE(Widget("GameServices/AchievementsButton")->Visible());
  for (SceneObject* o : {progress, proceed, question}) o->SetActive(true);
  menu->ClosePlayMenu();

  menu->OpenPlayMenu();
  EXPECT_FALSE(progress->ActiveSelf());
  EXPECT_FALSE(proceed->ActiveSelf());
  EXPECT_FALSE(question->ActiveSelf());
  EXPECT_FALSE(Widget("GameServices/AchievementsButton")->Visible());
  EXPECT_TRUE(Widget("Settings/AudioButton")->Visible());
}

}  // namespace
}  // namespace kestrin::testing
