/*
 * Runs rounds through the shared RoundEngine and checks what is kept in memory, what reaches the
 * database and what is sent to the game services. A typical test sets up a practice round, calls
 * StartRound, then PlayHole and FinishHole for each hole, and at the end FinishRound, comparing
 * the engine's fields with rows read by plain SQL. Restarts are played by resetting the engine and
 * letting it resume from the stored round. The scoring tests call HoleScoring directly, with a
 * recording link in place of the real services and board or achievement ids supplied through
 * Settings overrides. The engine and the managers are singletons, so the fixture sets the mode
 * anew and detaches the link around each test.
 */
#include <memory>
#include <string>
#include <vector>

#include "holeplay/HoleScoring.h"
#include "holeplay/RoundEngine.h"
#include "options/OptionsManager.h"
#include "persistence/Database.h"
#include "persistence/DatabaseFixture.h"
#include "platform/FrameLoop.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "progression/AchievementManager.h"
#include "progression/PlayerManager.h"
#include "progression/StatisticsManager.h"
#include "support/RecordingServicesLink.h"

namespace kestrin::testing {
namespace {

class RoundsTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    Time::Reset();
    Start();
    rounds = RoundEngine::Instance();
    // The engine outlives a single test, so the mode is set here each time; the quick play test,
    // which changes it, cannot affect the next one.
    rounds->CurrentThrowMode = ThrowMode::PracticeRound;
  }
  void TearDown() override {
    // The recording link is a local of the test body and is already destroyed when TearDown runs.
    // The manager lives on, so its pointer has to be cleared before another test uses it.
    AchievementManager::Instance()->Services = nullptr;
    DatabaseFixture::TearDown();
  }
  // A practice round of course 0 as the play menu sets it up.
  void SetUpPracticeRound() {
    // Reset comes first because it would wipe the fields filled in below. The length is taken from
    // the stored course, which the tests expect to have 18 holes.
    rounds->Reset();
    rounds->CurrentRound.CourseId = 0;
    rounds->CurrentRound.Length = DataAccess::GetCourse(0).HoleCount;
    rounds->CurrentRound.CurrentHoleNumber = 1;
  }
  // Plays one hole from start to filing. The throws are set between PlayHole and FinishHole, since
  // FinishHole files whatever CurrentHoleResult holds. The hole number is advanced by hand after
  // the last engine call, so this step exists in memory alone; a resume that lands on the right
  // hole has worked it out from stored data.
  void PlayHoleIn(int throws) {
    rounds->PlayHole();
    rounds->CurrentHoleResult.Throws = throws;
    rounds->FinishHole();
    rounds->CurrentRound.CurrentHoleNumber++;
  }
  // What a restart sees: a fresh engine reading the stored round back.
  bool Restart() {
    // Reset drops the round held in memory, so whatever is there after the resume came from the
    // database. The result is false when no stored round is in progress.
    rounds->Reset();
    return rounds->ResumeRoundInProgress();
  }

  RoundEngine* rounds = nullptr;
};

TEST_F(RoundsTest, ScoreTextsAgainstParThree) {
  struct Case {
    std::vector<int> throws;
    const char* text;
  };
  // Each expected text is the throws minus three per result: 3+3+2 = 8 against 9 gives "-1", 4+3+3
  // = 10 gives "+1", and both level par and a round without results give "E".
  for (const Case& c : std::vector<Case>{{{3, 3, 2}, "-1"}, {{4, 3, 3}, "+1"}, {{3, 3, 3}, "E"}, {{}, "E"}}) {
    rounds->Reset();
    // Results are pushed straight into the engine, without a stored round; the fourth field is the
    // number of throws.
    for (int t : c.throws) rounds->HoleResults.push_back(HoleResult{0, 0, 0, t});
    EXPECT_EQ(rounds->RoundScoreString(), c.text);
    // Par grows with the results filed, not with the round's length, so a round broken off after
    // two holes would be measured against 6.
    EXPECT_EQ(rounds->RoundPar(), 3 * static_cast<int>(c.throws.size()));
  }
}

TEST_F(RoundsTest, APracticeRoundSurvivesARestartAtItsHoleAndLie) {
  SetUpPracticeRound();
  ASSERT_EQ(rounds->CurrentRound.Length, 18);
  rounds->StartRound();
  // Kept in a local because Restart replaces CurrentRound; the same id afterwards shows that the
  // old row was resumed and no new round begun.
  int id = rounds->CurrentRound.RoundId;
  for (int t : {3, 4, 2}) PlayHoleIn(t);
  ASSERT_TRUE(Restart());
  EXPECT_EQ(rounds->CurrentRound.RoundId, id);
  EXPECT_EQ(rounds->CurrentRound.CurrentHoleNumber, 4);
  EXPECT_EQ(rounds->RoundThrows(), 9);

  // Two throws on hole 4 store the throws and the lie; a restart comes back to them.
  rounds->PlayHole();
  rounds->CurrentRound.HoleThrows = 2;
  // Both coordinates are exact in binary, so the comparison after the trip through the database
  // can ask for equality.
  rounds->CurrentRound.CurrentPosition = vec2(12.5f, -40.25f);
  DataAccess::UpdateRound(rounds->CurrentRound);
  ASSERT_TRUE(Restart());
  EXPECT_EQ(rounds->CurrentRound.CurrentHoleNumber, 4);
  EXPECT_EQ(rounds->CurrentRound.HoleThrows, 2);
  EXPECT_EQ(rounds->CurrentRound.CurrentPosition, vec2(12.5f, -40.25f));

  // Filing the hole resets the stored throws and lie with it.
  rounds->PlayHole();
  rounds->CurrentHoleResult.Throws = 4;
  rounds->FinishHole();
  // The three columns are joined into one string, so a single comparison covers them all.
  EXPECT_EQ(Scalar("SELECT HoleThrows || '|' || CurrentPositionX || '|' || CurrentPositionZ FROM Rounds WHERE "
                   "RoundId = " +
                   std::to_string(id) + ";"),
            "0|0|0");
}

// FinishHole writes the hole result and then updates the round. Both must go through or neither,
// otherwise a resumed round could hold a result for a hole it still believes to be in play.
TEST_F(RoundsTest, AHoleResultAndTheRoundResetAreOneWrite) {
  SetUpPracticeRound();
  rounds->StartRound();
  rounds->PlayHole();
  rounds->CurrentRound.HoleThrows = 2;
  DataAccess::UpdateRound(rounds->CurrentRound);
  // Counted after StartRound and PlayHole, so the comparison at the end covers FinishHole alone.
  int before = Count("HoleResults");
  // The round's update cannot run: the hole result written before it must not stay either.
  {
    // The connection lives in its own block, so it is gone before FinishHole starts writing.
    Connection c(Live());
    c.Execute("ALTER TABLE [Rounds] RENAME TO [RoundsAway];");
  }
  rounds->CurrentHoleResult.Throws = 3;
  // The failure has to reach the caller; swallowing it would hide that the hole was not stored.
  EXPECT_ANY_THROW(rounds->FinishHole());
  EXPECT_EQ(Count("HoleResults"), before);
}

TEST_F(RoundsTest, AFinishedRoundStoresItsTotalAndIsNoLongerInProgress) {
  SetUpPracticeRound();
  rounds->StartRound();
  int id = rounds->CurrentRound.RoundId;
  for (int hole = 1; hole <= 18; ++hole) PlayHoleIn(3);
  // The flag is already set by filing the 18th hole; FinishRound then stores the total, 18 x 3 =
  // 54, and moves the status to 1, which takes the round out of the resumable ones.
  EXPECT_TRUE(rounds->RoundOver);
  rounds->FinishRound();
  EXPECT_EQ(Scalar("SELECT RoundScore || '|' || RoundStatus FROM Rounds WHERE RoundId = " + std::to_string(id) + ";"),
            "54|1");
  EXPECT_FALSE(Restart());
}

TEST_F(RoundsTest, LeavingOnTheLastResultsFinishesTheRoundWithoutOfferingIt) {
  SetUpPracticeRound();
  rounds->StartRound();
  int id = rounds->CurrentRound.RoundId;
  // One hole in 2 and seventeen in 3 make 2 + 51 = 53. FinishRound is deliberately left out: the
  // round is complete but still marked as in progress when the restart comes.
  for (int hole = 1; hole <= 18; ++hole) PlayHoleIn(hole == 1 ? 2 : 3);
  // The resume itself closes the completed round: it returns false, leaves the engine without a
  // round (id -1) and stores the total and status that FinishRound would have stored.
  EXPECT_FALSE(Restart());
  EXPECT_EQ(rounds->CurrentRound.RoundId, -1);
  EXPECT_EQ(Scalar("SELECT RoundScore || '|' || RoundStatus FROM Rounds WHERE RoundId = " + std::to_string(id) + ";"),
            "53|1");
}

TEST_F(RoundsTest, QuickPlayNeverStoresARoundOrAHoleResult) {
  // Row counts are compared with their starting values, because the tables need not be empty in
  // the starter database.
  int roundRows = Count("Rounds"), resultRows = Count("HoleResults");
  rounds->CurrentThrowMode = ThrowMode::QuickPlay;
  rounds->Reset();
  PlayHoleIn(4);
  // A quick play round is over after a single hole.
  EXPECT_TRUE(rounds->RoundOver);
  rounds->FinishRound();
  EXPECT_EQ(Count("Rounds"), roundRows);
  EXPECT_EQ(Count("HoleResults"), resultRows);
  EXPECT_FALSE(Restart()) << "the sentinel is never a round in progress";
}

TEST_F(RoundsTest, ResultNamesAndRewardsWithTheBlueBonus) {
  // Tee and basket lengths are stored as these numbers; red is 0 and white 1, so zero is a real
  // length and not a missing one.
  const int white = 1, blue = 2, red = 0, gold = 3;
  struct Case {
    int throws, tee, basket;
    const char* text;
    int xp, coins;
  };
  // Each blue end adds 2 XP and 1 coin to a par or better: an ace pays 50 and 10 from white to
  // white, 52 and 11 with one blue end, 54 and 12 with two. Par pays 7 and 1, so one blue end
  // makes it 9 and 2. From bogey on no coins are paid, even blue to blue. A count of 0 gets the
  // same row as 7 and more.
  for (const Case& c : std::vector<Case>{{1, white, white, "Ace!!", 50, 10},
                                         {1, blue, blue, "Ace!!", 54, 12},
                                         {2, blue, white, "Birdie!", 14, 4},
                                         {3, white, blue, "Par", 9, 2},
                                         {3, red, gold, "Par", 7, 1},
                                         {4, blue, blue, "Bogey", 3, 0},
                                         {5, white, white, "Double Bogey", 2, 0},
                                         {6, white, white, "Triple Bogey", 2, 0},
                                         {7, blue, blue, "Nice Try!", 2, 0},
                                         {0, white, white, "Nice Try!", 2, 0}}) {
    SCOPED_TRACE(c.throws);
    HoleReward r = HoleScoring::RewardFor(c.throws, c.tee, c.basket);
    EXPECT_EQ(r.Text, c.text);
    EXPECT_EQ(r.XP, c.xp);
    EXPECT_EQ(r.Coins, c.coins);
  }
  // The statistics are coarser than the texts: 6 throws have a text of their own but share one
  // counter with all higher counts tried here.
  EXPECT_STREQ(HoleScoring::RowFor(6).StatisticName, "HOLERESULT_MORE");
  EXPECT_STREQ(HoleScoring::RowFor(9).StatisticName, "HOLERESULT_MORE");
}

TEST_F(RoundsTest, ScoringAHoleCountsChecksAndPays) {
  Settings::Override("achievement_aces_1", "first-ace");
  RecordingServicesLink services;
  AchievementManager::Instance()->Services = &services;
  StatisticsManager::Instance()->Init();
  PlayerManager* player = PlayerManager::Instance();
  player->ReloadPlayer();
  // A copy by value, so it keeps the XP and money from before the two aces.
  PlayerData before = player->CurrentPlayer;
  FrameLoop loop{World::Get()};

  // The same ace is scored with the services on and then off. Both passes must count and pay; the
  // unlock is sent in the first one alone.
  for (bool disabled : {false, true}) {
    SCOPED_TRACE(disabled ? "services off" : "services on");
    OptionsManager::Instance()->DisableGameServices = disabled;
    services.unlocks.clear();
    int aces = StatisticsManager::Instance()->HoleResultAces;
    rounds->CurrentRound.CurrentTeeLength = 2;  // blue tee, white basket
    rounds->CurrentHoleResult.Throws = 1;
    EXPECT_EQ(HoleScoring::BindCurrentHoleResultData(), "Ace!!");
    // 200 steps of 0.016 s let 3.2 s of game time pass, enough for work spread over frames to
    // finish before the database is read.
    for (int i = 0; i < 200; ++i) loop.Step(0.016);
    EXPECT_EQ(StatisticsManager::Instance()->HoleResultAces, aces + 1);
    EXPECT_EQ(Scalar("SELECT StatisticsValue FROM Statistics WHERE StatisticsName = 'HOLERESULT_ACES';"),
              std::to_string(aces + 1));
    if (disabled) {
      EXPECT_TRUE(services.unlocks.empty());
    } else {
      EXPECT_EQ(services.unlocks, std::vector<std::string>{"first-ace"});
    }
  }
  // Read from the database instead of the manager, so the pay must have been saved. Each pass
  // brings 50 + 2 XP and 10 + 1 coins for an ace with one blue end.
  PlayerData after = DataAccess::GetPlayerData();
  EXPECT_EQ(after.XP, before.XP + 2 * 52);
  EXPECT_EQ(after.Money, before.Money + 2 * 11);
}

TEST_F(RoundsTest, OnlyWhiteAndBlueRoundsOfTheSevenCoursesArePosted) {
  RecordingServicesLink services;
  Settings::Override("leaderboard_course3_blue_white", "board-3bw");
  // The arguments are course, tee and basket. An empty id means that there is no board: red and
  // gold at either end have none, nor has a course outside the table.
  EXPECT_EQ(HoleScoring::LeaderboardId(3, 2, 1), "board-3bw");
  EXPECT_EQ(HoleScoring::LeaderboardId(3, 0, 1), "");
  EXPECT_EQ(HoleScoring::LeaderboardId(3, 1, 3), "");
  EXPECT_EQ(HoleScoring::LeaderboardId(7, 1, 1), "");
  EXPECT_EQ(HoleScoring::LeaderboardId(-1, 1, 1), "");

  RoundData round;
  round.CourseId = 3;
  round.CurrentTeeLength = 2;
  round.CurrentBasketLength = 1;
  round.RoundScore = 57;
  // The board is chosen from the round's course and lengths, and the score sent is RoundScore as
  // it stands.
  HoleScoring::SubmitScore(round, services);
  ASSERT_EQ(services.scores.size(), 1u);
  EXPECT_EQ(services.scores[0].first, "board-3bw");
  EXPECT_EQ(services.scores[0].second, 57);

  // Emptied first, so that any entry found below must come from the second call.
  services.scores.clear();
  round.CurrentTeeLength = 3;  // gold: no leaderboard, nothing sent
  HoleScoring::SubmitScore(round, services);
  EXPECT_TRUE(services.scores.empty());
}

TEST_F(RoundsTest, RoundsOnEveryCourseOfTheTablePostToThatCoursesBoard) {
  RecordingServicesLink services;
  Settings::Override("leaderboard_course6_white_white", "board-6ww");
  RoundData round;
  round.CourseId = 6;
  round.CurrentTeeLength = 1;
  round.CurrentBasketLength = 1;
  round.RoundScore = 61;
  HoleScoring::SubmitScore(round, services);
  ASSERT_EQ(services.scores.size(), 1u);
  EXPECT_EQ(services.scores[0].first, "board-6ww");
  EXPECT_EQ(services.scores[0].second, 61);

  // The bound is the courses table: a course added to it has boards as well.
  Settings::Override("leaderboard_course7_blue_blue", "board-7bb");
  // The id is already configured at this point, so the empty answer comes from the course bound
  // and not from a missing setting.
  EXPECT_EQ(HoleScoring::LeaderboardId(7, 2, 2), "") << "no course 7 yet";
  {
    Connection c(Live());
    // Each row is copied whole and then renumbered, which avoids listing the columns.
    // last_insert_rowid() belongs to the connection, so each INSERT and its UPDATE must run in
    // this order on the same one. The holes are limited to one row because the UPDATE renumbers
    // just the last row inserted; further copies would remain as extra holes of course 6.
    c.ExecuteAll({"INSERT INTO [Courses] SELECT * FROM [Courses] WHERE CourseId = 6;",
                  "UPDATE [Courses] SET CourseId = 7 WHERE rowid = last_insert_rowid();",
                  "INSERT INTO [CourseConfiguration] SELECT * FROM [CourseConfiguration] WHERE CourseId = 6;",
                  "UPDATE [CourseConfiguration] SET CourseId = 7 WHERE rowid = last_insert_rowid();",
                  "INSERT INTO [Holes] SELECT * FROM [Holes] WHERE CourseId = 6 LIMIT 1;",
                  "UPDATE [Holes] SET CourseId = 7 WHERE rowid = last_insert_rowid();"});
  }
  // The same call now finds the board without any reload, so the bound follows the table as it is
  // at the time of the call.
  EXPECT_EQ(HoleScoring::LeaderboardId(7, 2, 2), "board-7bb");
  EXPECT_EQ(HoleScoring::LeaderboardId(8, 2, 2), "");
}

TEST_F(RoundsTest, TheEighteenthHoleCountsInTheRoundsThrowsAndScore) {
  SetUpPracticeRound();
  ASSERT_EQ(rounds->CurrentRound.Length, 18);
  rounds->StartRound();
  for (int hole = 1; hole <= 17; ++hole) PlayHoleIn(3);
  EXPECT_FALSE(rounds->RoundOver);
  // Seven throws make a lost last hole show: without it the round would stand at 51 and "E"
  // instead of 58 and "+4".
  PlayHoleIn(7);
  EXPECT_TRUE(rounds->RoundOver);
  EXPECT_EQ(rounds->RoundThrows(), 17 * 3 + 7);
  EXPECT_EQ(rounds->RoundScoreString(), "+4");
  rounds->FinishRound();
  EXPECT_EQ(
      Scalar("SELECT RoundScore FROM [Rounds] WHERE RoundId = " + std::to_string(rounds->CurrentRound.RoundId) + ";"),
      "58");
}

TEST_F(RoundsTest, HolesOfSixAndMoreThrowsCountAsHolesPlayed) {
  RecordingServicesLink services;
  Settings::Override("achievement_holes_played_1", "five-holes");
  AchievementManager::Instance()->Init();
  AchievementManager::Instance()->Services = &services;
  OptionsManager::Instance()->DisableGameServices = false;
  // 42 is the sum of the five holes played below, 6+7+8+9+12, and gives the average 42 / 5 = 8.40.
  // It is saved before Init so that Init reads it.
  DataAccess::SaveStatistic("THROWS_DRIVES", "42");
  StatisticsManager* stats = StatisticsManager::Instance();
  stats->Init();
  ASSERT_EQ(stats->HolesPlayed, 0);
  for (int throws : {6, 7, 8, 9, 12}) {
    rounds->CurrentHoleResult.Throws = throws;
    HoleScoring::BindCurrentHoleResultData();
  }
  // Init reads the statistics again, so the counts checked next are those that were stored.
  stats->Init();
  EXPECT_EQ(stats->HoleResultMore, 5);
  EXPECT_EQ(stats->HolesPlayed, 5);
  EXPECT_EQ(stats->AverageThrowsText(), "8.40");
  EXPECT_TRUE(services.unlocks.empty()) << "the five holes count at the next check";
  // A sixth hole, finished in par, brings the next achievement check; that check sends the unlock
  // the five long holes earned, and sends it once.
  rounds->CurrentHoleResult.Throws = 3;
  HoleScoring::BindCurrentHoleResultData();
  EXPECT_EQ(services.unlocks, std::vector<std::string>{"five-holes"});
}

}  // namespace
}  // namespace kestrin::testing
