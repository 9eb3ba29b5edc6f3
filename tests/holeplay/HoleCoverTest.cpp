// The throw setup's menu and the dialogs opened from it cover the hole's controls as the player
// sees them: the sliders, the tips and the meter made after them stay beneath, shaded.
#include "holeplay/HoleSessionFixture.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiScript.h"
#include "scene/Icons.h"
#include "scene/ScriptCommands.h"
#include "support/CoverCheck.h"

namespace kestrin::testing {
namespace {

using HoleCover = HoleSessionFixture;

TEST_F(HoleCover, TheThrowSetupsMenuAndItsDialogsCoverTheSlidersAndTips) {
  auto run = [&](const std::string& text) {
    auto* script = World::Get().CreateObject("cover.txt")->AddComponent<UiScript>();
    AddGameScriptCommands(*script);
    script->LoadText(text, "cover.txt");
    for (int i = 0; i < 30000 && !script->Finished(); ++i) Frame();
    EXPECT_FALSE(script->Failed()) << script->FailureMessage();
    return script->Finished() && !script->Failed();
  };
  ASSERT_TRUE(run("wait-visible Home/PlayButton\npress Home/PlayButton\nframes 90\npress PlayMenu/PlayButton\n"
                  "wait-visible PreThrowPanel/OpenPreThrowMenu 30\nframes 5\n"));
  // Each step: what the player presses, then the panel that must cover the rest.
  const std::pair<const char*, const char*> steps[] = {{"PreThrowPanel/OpenPreThrowMenu", "PreThrowMenu"},
                                                       {"PreThrowMenu/OpenHelpPanel1", "HelpPanel1"},
                                                       {"HelpPanel1/OpenHelpPanel2", "HelpPanel2"},
                                                       {"HelpPanel2/CloseHelpPanel2", "PreThrowMenu"},
                                                       {"PreThrowMenu/OpenHoleSceneQuitConfirmation",
                                                        "QuickPlayQuitConfirmation"}};
  for (auto [press, cover] : steps) {
    SCOPED_TRACE(press);
    ASSERT_TRUE(run(std::string("press ") + press + "\nframes 2\n"));
    std::string error;
    UiElement* panel = UiScript::Find(cover, error);
    ASSERT_NE(panel, nullptr) << error;
    ASSERT_TRUE(panel->Visible()) << cover;
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
      Ui::SetScreenSize(w, h);
      const auto faults = CoverFaults(*panel);
      EXPECT_TRUE(faults.empty()) << cover << ":" << Joined(faults);
    }
    Ui::SetScreenSize(1280, 720);
  }
}

// The scorecard opened from the hole's results covers them.
TEST_F(HoleCover, TheScorecardCoversTheHoleResultsItOpensFrom) {
  auto* script = World::Get().CreateObject("card.txt")->AddComponent<UiScript>();
  AddGameScriptCommands(*script);
  script->LoadText("wait-visible Home/PlayButton\npress Home/PlayButton\nframes 90\npress PlayMenu/PlayButton\n"
                   "wait-visible PreThrowPanel/OpenPreThrowMenu 30\nbot-hole\n"
                   "wait-visible HoleResultsPanel/LoadNextHole 30\npress HoleResultsPanel/ToggleScorecard\nframes 2\n",
                   "card.txt");
  for (int i = 0; i < 60000 && !script->Finished(); ++i) Frame();
  ASSERT_TRUE(script->Finished() && !script->Failed()) << script->FailureMessage();
  std::string error;
  UiElement* card = UiScript::Find("HoleCanvasGroup/ScorecardPanel", error);
  ASSERT_NE(card, nullptr) << error;
  ASSERT_TRUE(card->Visible());
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Ui::SetScreenSize(w, h);
    const auto faults = CoverFaults(*card);
    EXPECT_TRUE(faults.empty()) << Joined(faults);
  }
  Ui::SetScreenSize(1280, 720);
}

// Every mark that stands for a thing shows its icon, not a plain disc: the tee and basket marks
// of the scorecards, the hole's header and the play menu, the play button, the services.
TEST_F(HoleCover, TheMarksForTeesBasketsPlayAndTheServicesAreTheirIcons) {
  int marks = 0;
  for (UiImage* image : World::Get().FindObjectsOfType<UiImage>(true)) {
    const std::string& name = image->Object().Name;
    if (name != "TeeLengthImage" && name != "BasketLengthImage") continue;
    SCOPED_TRACE(UiScript::PathOf(*image));
    EXPECT_EQ(image->Image, IconTexture(name == "TeeLengthImage" ? Icon::Tee : Icon::Basket));
    EXPECT_FALSE(image->Circle);
    ++marks;
  }
  EXPECT_GE(marks, 2 * 4) << "three scorecards and the header";
  const std::pair<const char*, Icon> named[] = {{"PlayMenu/PlayButton/ThrowButtonImage", Icon::Play},
                                                {"GameServices/AchievementsButton/Image", Icon::Achievements},
                                                {"GameServices/LeaderboardsButton/Image", Icon::Leaderboards},
                                                {"GameServices/SavedGamesButton/Image", Icon::SavedGames}};
  for (auto [path, icon] : named) {
    std::string error;
    auto* image = dynamic_cast<UiImage*>(UiScript::Find(path, error));
    ASSERT_NE(image, nullptr) << path << ": " << error;
    EXPECT_EQ(image->Image, IconTexture(icon)) << path;
    EXPECT_FALSE(image->Circle) << path;
  }
}

}  // namespace
}  // namespace kestrin::testing
