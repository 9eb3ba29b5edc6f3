/*
 * Checks how the play menu sets itself up from stored data: rounds, best scores, courses, biomes,
 * tee and basket lengths, and typed seeds. Most tests write rows first, through DataAccess or
 * plain SQL, then open or refresh the menu and read back its indexes, labels and buttons. The
 * order matters, because the menu works from what it loaded: a row changed later shows only after
 * another opening, refresh or reload. The seed tests at the end need no rows of their own.
 */
#include <set>

#include "menus/PlayMenuFixture.h"
#include "persistence/Database.h"

namespace kestrin::testing {
namespace {

// Adds ways to put rounds into any state the menu may find at opening. Status 0 is a round in
// progress and 1 a finished one; tee and basket lengths are indexes, with 1 for white and 2 for
// blue.
class PlayMenuSetupTest : public PlayMenuFixture {
 protected:
  // Changes the live database behind the menu's back, over a connection of its own that lasts for
  // this one call. The menu has to reload before the change can show.
  void Sql(const std::string& sql) {
    Connection c(Live());
    c.ExecuteAll({sql});
  }
  // A stored practice round of course 0 with `throws` as its finished holes.
  int StoreRound(const std::vector<int>& throws, int tee = 1, int basket = 1) {
    RoundData round;
    round.RoundId = DataAccess::GetNextRoundId();
    round.CourseId = 0;
    round.RoundStatus = 0;
    round.CurrentTeeLength = tee;
    round.CurrentBasketLength = basket;
    // The round goes in before its holes, which refer to it by RoundId.
    DataAccess::InsertRound(round);
    for (size_t i = 0; i < throws.size(); ++i) {
      HoleResult r;
      // The next id is asked for inside the loop, after the previous result was inserted, so that
      // no two results share one.
      r.HoleResultId = DataAccess::GetNextHoleResultId();
      r.RoundId = round.RoundId;
      // Holes count from 1 while the vector counts from 0: {3, 4, 2} becomes holes 1, 2 and 3.
      r.HoleNumber = static_cast<int>(i) + 1;
      r.Throws = throws[i];
      DataAccess::InsertHoleResult(r);
    }
    return round.RoundId;
  }
  // Writes the score as given and does not add up hole results, so a round stored with no holes
  // can still carry a score such as 54.
  void FinishStoredRound(int roundId, int score) {
    Sql("UPDATE [Rounds] SET RoundStatus = 1, RoundScore = " + std::to_string(score) +
        " WHERE RoundId = " + std::to_string(roundId) + ";");
  }
};

TEST_F(PlayMenuSetupTest, AStoredRoundWithEveryHoleFinishedIsClosedOnOpening) {
  // 18 holes of 3 throws make the score of 54 expected below. The round is stored as in progress,
  // so it is the menu that has to notice that no hole is left.
  int id = StoreRound(std::vector<int>(18, 3));
  menu->OpenPlayMenu();
  EXPECT_EQ(Scalar("SELECT RoundStatus FROM [Rounds] WHERE RoundId = " + std::to_string(id) + ";"), "1");
  EXPECT_EQ(Scalar("SELECT RoundScore FROM [Rounds] WHERE RoundId = " + std::to_string(id) + ";"), "54");
  EXPECT_EQ(rounds->CurrentThrowMode, ThrowMode::QuickPlay);
  // A RoundId of -1 means that no stored round is attached.
  EXPECT_EQ(rounds->CurrentRound.RoundId, -1);
  EXPECT_FALSE(Shown(menu->RoundInProgressPanel));
  EXPECT_TRUE(Shown(menu->MultiplayerButton));
  EXPECT_EQ(TextOf("PlayMenu/CurrentThrowModeText"), "Quick Play");
}

TEST_F(PlayMenuSetupTest, AnUnfinishedRoundIsOfferedAndBlocksANewOne) {
  StoreRound({3, 4, 2}, /*tee=*/2, /*basket=*/1);
  menu->OpenPlayMenu();
  EXPECT_EQ(rounds->CurrentThrowMode, ThrowMode::PracticeRound);
  // Three holes are finished, so play goes on at the fourth.
  EXPECT_EQ(rounds->CurrentRound.CurrentHoleNumber, 4);
  EXPECT_EQ(menu->CurrentTeeIndex, 2);
  EXPECT_TRUE(Widget("PlayMenu/RoundInProgressPanel")->Visible());
  EXPECT_EQ(TextOf("PlayMenu/RoundInProgressCourseNameText"), "Sudden Valley DGC");
  // 3 + 4 + 2 is 9 throws, and par for three holes is also 9, which reads "E".
  EXPECT_EQ(TextOf("RoundScorecardPanel/RoundScoreText"), "E");
  // The widget names count holes from 1, so the 2 is the second hole with its 4 throws.
  EXPECT_EQ(TextOf("RoundScorecardPanel/HoleResultsThrows2"), "4");
  EXPECT_FALSE(Widget("PlayMenu/PlayButton")->Visible());
  EXPECT_FALSE(Widget("PlayMenu/MultiplayerButton")->Visible());
  // The settings themselves could be played; it is the waiting round that makes them invalid, as
  // the check after the discard shows.
  EXPECT_FALSE(menu->ValidateThrowSettings());

  // Discarding frees the way for a new round.
  ASSERT_TRUE(Widget<UiButton>("PlayMenu/DiscardRoundButton")->Press());
  ASSERT_TRUE(Widget<UiButton>("PlayMenu/DiscardRoundConfirmationPanel/ConfirmButton")->Press());
  EXPECT_EQ(DataAccess::GetRoundInProgress().RoundId, -1);
  EXPECT_FALSE(Widget("PlayMenu/RoundInProgressPanel")->Visible());
  EXPECT_TRUE(Widget("PlayMenu/MultiplayerButton")->Visible());
  EXPECT_TRUE(Widget("PlayMenu/PlayButton")->Visible());
  EXPECT_TRUE(menu->ValidateThrowSettings());
}

TEST_F(PlayMenuSetupTest, BestScoreTexts) {
  // White tee and pin: a round at par reads "E" (par is 3 a hole), two under "-2"; the other
  // lengths have no finished round and read "-"; a round still in progress does not count.
  FinishStoredRound(StoreRound({}), 54);
  PracticeOn(0);
  EXPECT_EQ(TextOf("PlayMenu/CurrentCourseBestScoreWhiteWhiteText"), "E");
  for (const char* other :
       {"PlayMenu/CurrentCourseBestScoreWhiteBlueText", "PlayMenu/CurrentCourseBestScoreBlueWhiteText",
        "PlayMenu/CurrentCourseBestScoreBlueBlueText"})
    EXPECT_EQ(TextOf(other), "-") << other;

  // Blue tee and blue basket: 52 against a par of 54 gives "-2".
  FinishStoredRound(StoreRound({}, 2, 2), 52);
  // White tee and blue basket, left in progress, so its text must stay "-" after the refresh.
  StoreRound({}, 1, 2);
  menu->RefreshCurrentCourse(false);
  EXPECT_EQ(TextOf("PlayMenu/CurrentCourseBestScoreBlueBlueText"), "-2");
  EXPECT_EQ(TextOf("PlayMenu/CurrentCourseBestScoreWhiteBlueText"), "-");
}

// Each case closes all real biomes, opens a chosen few and draws many times. The drawn set must
// equal the open set, which catches both a closed biome that comes up and an open one that never
// does.
TEST_F(PlayMenuSetupTest, TheRandomBiomeOnlyDrawsOpenBiomes) {
  struct Case {
    std::set<int> open;
  };
  for (const Case& c : {Case{{0}}, Case{{0, 4}}, Case{{2, 5, 6}}, Case{{}}}) {
    // The random row has the id -1, and the condition leaves it untouched.
    Sql("UPDATE [Biomes] SET Open = 0 WHERE BiomeTypeId >= 0;");
    for (int id : c.open) DataAccess::PurchaseBiome(id);
    std::set<int> drawn;
    // 200 draws from at most three biomes make it next to impossible for an even draw to miss one.
    // With none open, each draw must return no value, or the set would not stay empty.
    for (int i = 0; i < 200; ++i)
      if (auto id = menu->DrawRandomBiome()) drawn.insert(*id);
    EXPECT_EQ(drawn, c.open) << "every open biome and nothing else comes up";

    // With no open biome the random row offers nothing to play.
    menu->OpenPlayMenu();
    ASSERT_EQ(rounds->CurrentThrowMode, ThrowMode::QuickPlay);
    // The menu opens on the random row, so what can be played depends on whether any real biome is
    // open behind it.
    ASSERT_EQ(menu->CurrentBiome->BiomeTypeId, -1);
    EXPECT_EQ(menu->ValidateThrowSettings(), !c.open.empty());
    EXPECT_EQ(Widget<UiButton>("PlayMenu/PlayButton")->IsInteractable(), !c.open.empty());
  }
}

TEST_F(PlayMenuSetupTest, PagersWrapBothWays) {
  PracticeOn(0);
  const int courses = static_cast<int>(menu->Courses.size());
  ASSERT_EQ(courses, 7);
  menu->PreviousCourse();
  EXPECT_EQ(menu->CurrentCourseIndex, courses - 1);
  // The label counts from 1, so the last index, 6, reads as page 7.
  EXPECT_EQ(TextOf("PlayMenu/PagesLabelText"), "7 of 7");
  menu->NextCourse();
  EXPECT_EQ(menu->CurrentCourseIndex, 0);
  EXPECT_EQ(TextOf("PlayMenu/CurrentCourseNameText"), "Sudden Valley DGC");

  menu->CycleThrowMode();
  const int biomes = static_cast<int>(menu->Biomes.size());
  menu->PreviousBiome();
  EXPECT_EQ(menu->CurrentBiomeIndex, biomes - 1);
  menu->NextBiome();
  EXPECT_EQ(menu->CurrentBiomeIndex, 0);
  EXPECT_EQ(TextOf("PlayMenu/BiomeLabelText"), "Random");
  menu->NextBiome();
  EXPECT_EQ(TextOf("PlayMenu/BiomeLabelText"), "Wooded Hills");
  // The random row at index 0 is not counted as a page: index 1 is page 1, and the total is one
  // less than the list.
  EXPECT_EQ(TextOf("PlayMenu/PagesLabelText"), "1 of " + std::to_string(biomes - 1));
}

// After a reset that leaves shorter lists, the indexes come back inside them; an empty list
// shows nothing to play and the pagers do nothing.
TEST_F(PlayMenuSetupTest, IndexesStayInsideTheirListsAndEmptyListsBlockPlay) {
  // Both pagers are first put on their last entry, so that any shorter list leaves the old index
  // outside it.
  PracticeOn(6);
  menu->CycleThrowMode();
  while (menu->CurrentBiomeIndex != static_cast<int>(menu->Biomes.size()) - 1) menu->NextBiome();

  Sql("UPDATE [Courses] SET Active = 0 WHERE CourseId > 1;");
  Sql("UPDATE [Biomes] SET Active = 0 WHERE BiomeTypeId > 0;");
  // Courses 0 and 1 remain, so index 6 comes back to 1, the last one left. Of the biomes, the
  // random row and biome 0 remain, which again makes 1 the last index.
  menu->LoadDefaultThrowSettings();
  EXPECT_EQ(menu->CurrentCourseIndex, 1);
  EXPECT_EQ(menu->CurrentCourse->CourseId, 1);
  EXPECT_EQ(menu->CurrentBiomeIndex, 1);
  EXPECT_EQ(menu->CurrentBiome->BiomeTypeId, 0);

  Sql("UPDATE [Courses] SET Active = 0;");
  Sql("UPDATE [Biomes] SET Active = 0;");
  for (ThrowMode mode : {ThrowMode::PracticeRound, ThrowMode::QuickPlay}) {
    // The mode is set directly, because each mode checks a different list and both must refuse to
    // play when theirs is empty.
    rounds->CurrentThrowMode = mode;
    menu->LoadDefaultThrowSettings();
    EXPECT_FALSE(menu->ValidateThrowSettings());
    EXPECT_FALSE(Widget("PlayMenu/PlayButton")->Visible());
    EXPECT_FALSE(Widget<UiButton>("PlayMenu/PlayButton")->IsInteractable());
    menu->NextCourse();
    menu->PreviousBiome();
    // Index 0 is only a resting value here, since an empty list has no entry 0 to read.
    EXPECT_EQ(menu->CurrentCourseIndex, 0);
    EXPECT_EQ(menu->CurrentBiomeIndex, 0);
  }
}

// The valid indexes are 0 to 3. The stored 7 lies above them and the -3 below, and both become 1,
// not the nearest end of the range.
TEST_F(PlayMenuSetupTest, AStoredLengthOutsideTheFourComesBackToWhite) {
  DataAccess::SaveOption("CURRENT_TEE_INDEX", "7");
  DataAccess::SaveOption("CURRENT_BASKET_INDEX", "-3");
  // The options are read again after the rows are saved, so the bad values are in place before the
  // menu opens.
  OptionsManager::Instance()->Init();
  menu->OpenPlayMenu();
  EXPECT_EQ(menu->CurrentTeeIndex, 1);
  EXPECT_EQ(menu->CurrentBasketIndex, 1);
  EXPECT_EQ(rounds->CurrentRound.CurrentTeeLength, 1);
  EXPECT_EQ(TextOf("PlayMenu/CurrentCourseTeeValueText"), "White");
}

// Gold is 3, the highest valid index, so a range check that is one too strict would turn it into
// white. The options are saved once, before the loop; the second pass therefore also shows that
// the first opening did not overwrite them.
TEST_F(PlayMenuSetupTest, AStoredGoldTeeAndBasketSurviveOpeningTheMenuAndARestart) {
  DataAccess::SaveOption("CURRENT_TEE_INDEX", "3");
  DataAccess::SaveOption("CURRENT_BASKET_INDEX", "3");
  for (const char* run : {"first start", "restart"}) {
    SCOPED_TRACE(run);
    OptionsManager::Instance()->Init();
    menu->CurrentTeeIndex = menu->CurrentBasketIndex = 1;  // a fresh menu of the new run
    menu->OpenPlayMenu();
    FinishPreview();
    EXPECT_EQ(menu->CurrentTeeIndex, 3);
    EXPECT_EQ(menu->CurrentBasketIndex, 3);
    EXPECT_EQ(rounds->CurrentRound.CurrentTeeLength, 3);
    EXPECT_EQ(rounds->CurrentRound.CurrentBasketLength, 3);
    EXPECT_EQ(TextOf("PlayMenu/CurrentCourseTeeValueText"), "Gold");
    EXPECT_EQ(Scalar("SELECT OptionValue FROM [Options] WHERE OptionName = 'CURRENT_TEE_INDEX';"), "3");
    EXPECT_EQ(Scalar("SELECT OptionValue FROM [Options] WHERE OptionName = 'CURRENT_BASKET_INDEX';"), "3");
    menu->ClosePlayMenu();
  }
}

// Accepted seeds run from -1 to 1000000000, with spaces around them allowed. 1000000001 would
// still fit an int and is refused by the limit, while the twenty-digit text is too large even for
// 64 bits and must be refused without an exception.
TEST_F(PlayMenuSetupTest, SeedTextsParseWithoutThrowing) {
  struct Case {
    const char* text;
    // No value means the text was refused, which is different from -1, a seed that is accepted.
    std::optional<int> seed;
  };
  for (const Case& c : std::vector<Case>{{"0", 0},
                                         {"1000000000", 1000000000},
                                         {" 53235600 ", 53235600},
                                         {"-1", -1},
                                         {"1000000001", std::nullopt},
                                         {"-2", std::nullopt},
                                         {"99999999999999999999", std::nullopt},
                                         {"", std::nullopt},
                                         {"-", std::nullopt},
                                         {"12a", std::nullopt},
                                         {"1.5", std::nullopt},
                                         {"+7", std::nullopt}})
    EXPECT_EQ(PlayMenuManager::ParseSeed(c.text), c.seed) << "'" << c.text << "'";
}

TEST_F(PlayMenuSetupTest, ABadSeedKeepsTheLastOneAndThePanelOpen) {
  menu->OpenPlayMenu();
  ASSERT_TRUE(Widget<UiButton>("PlayMenu/ManualSeedButton")->Press());
  auto* input = Widget<UiInputField>("PlayMenu/ManualSeedPanel/ManualSeedInput");
  ASSERT_NE(input, nullptr);
  input->SetText("4242");
  ASSERT_TRUE(Widget<UiButton>("PlayMenu/ManualSeedPanel/SetSeedButton")->Press());
  EXPECT_EQ(menu->ManualSeed, 4242);
  EXPECT_FALSE(Widget("PlayMenu/ManualSeedPanel")->Visible());

  // One text is above the limit, one is a sign with no digits and one is empty.
  for (const char* bad : {"12345678901", "-", ""}) {
    ASSERT_TRUE(Widget<UiButton>("PlayMenu/ManualSeedButton")->Press());
    EXPECT_EQ(input->Text(), "") << "the panel opens empty";
    input->SetText(bad);
    // SetSeed is called directly, not through its button, so that its own result can be checked.
    EXPECT_FALSE(menu->SetSeed()) << bad;
    EXPECT_EQ(menu->ManualSeed, 4242);
    EXPECT_TRUE(Widget("PlayMenu/ManualSeedPanel")->Visible());
    EXPECT_TRUE(Widget("PlayMenu/ManualSeedMessageText")->Visible());
    // The panel stays open after a bad seed, so it is closed here before the next round of the
    // loop opens it again.
    ASSERT_TRUE(Widget<UiButton>("PlayMenu/ManualSeedPanel/CloseManualSeedButton")->Press());
  }
  // The refresh button always draws a new one.
  ASSERT_TRUE(Widget<UiButton>("PlayMenu/RefreshHoleEngineButton")->Press());
  // -1 stands for no manual seed, so the 4242 typed earlier no longer fixes the hole.
  EXPECT_EQ(menu->ManualSeed, -1);
}

}  // namespace
}  // namespace kestrin::testing
