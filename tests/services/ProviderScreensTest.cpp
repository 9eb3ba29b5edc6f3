/*
 * Walks through the leaderboard, achievement and saved-game screens by pressing their buttons and
 * reading their texts. The fixture installs a provider with fixed scores and achievements, adds
 * the screens to the world, signs in and stops at the game services menu, where the tests begin.
 * Saved games go through the recording provider it derives from, so commits can be counted as well
 * as read off the screen.
 */
#include <memory>
#include <string>

#include "menus/MenuFixture.h"
#include "scene/ServicesScreens.h"
#include "services/GameServicesManager.h"
#include "support/RecordingGameServices.h"

namespace kestrin::testing {
namespace {

// A board with two players on it, the tester second.
class BoardServices : public RecordingGameServices {
 public:
  void LoadTopScores(const std::string& id, int limit, TopScoresCallback done) override {
    calls.push_back({"top", id, limit});
    LeaderboardPage page;
    page.Entries = {{1, "pl2", "Ace Ann", 51}, {2, "pl1", "Tester", 54}};
    // The player's own line is a copy of the second entry, rank 2 with 54, and the screen shows it
    // apart from the list.
    page.Own = page.Entries[1];
    page.Total = 2;
    // Answers before returning, and with the same two entries for whatever board is asked for. The
    // limit is recorded but not applied.
    done(ServicesStatus::Success(), page);
  }
  void LoadAchievements(AchievementsCallback done) override {
    done(ServicesStatus::Success(), {{"ach.aces.1", true, 5}, {"ach.aces.2", false, 0}});
  }
};

class ProviderScreensTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    provider = std::make_shared<BoardServices>();
    GameServices::Install(provider);
    // Two boards are named before the screens are added, giving the next-board button somewhere to
    // go: it leads from the first to the second.
    Settings::Override("leaderboard_course0_white_white", "board.ww");
    Settings::Override("leaderboard_course0_white_blue", "board.wb");
    AddServicesScreens(World::Get());
    manager = GameServicesManager::Instance();
    manager->Authenticate();
    OpenPlayMenuCanvas();
    Frames(1);
    Press("Home/SettingsButton");
    Press("Settings/GameServicesButton");
  }
  void TearDown() override {
    GameServices::Install(nullptr);
    MenuFixture::TearDown();
  }
  std::shared_ptr<BoardServices> provider;
  GameServicesManager* manager = nullptr;
};

TEST_F(ProviderScreensTest, TheLeaderboardListsEachScoreWithItsRankAndThePlayersOwn) {
  ASSERT_TRUE(manager->Authenticated);
  Press("GameServices/LeaderboardsButton");
  Frames(1);
  ASSERT_TRUE(Shown("Leaderboards"));
  EXPECT_EQ(Text("Leaderboards/BoardText"), "board.ww");
  EXPECT_EQ(Text("Leaderboards/List/Row1"), "#1   Ace Ann   51");
  EXPECT_EQ(Text("Leaderboards/List/Row2"), "#2   Tester   54");
  EXPECT_EQ(Text("Leaderboards/OwnText"), "Your rank: #2 with 54");
  Press("Leaderboards/NextBoardButton");
  Frames(1);
  EXPECT_EQ(Text("Leaderboards/BoardText"), "board.wb");
  // The second board also has two entries. Rows left over from the first would push the list to
  // four, so a Row3 would give them away.
  EXPECT_FALSE(Shown("Leaderboards/List/Row3")) << "the old rows went";
  Press("Leaderboards/CloseButton");
  EXPECT_FALSE(Shown("Leaderboards"));

  Press("GameServices/AchievementsButton");
  EXPECT_EQ(Text("Achievements/List/Row1"), "ach.aces.1   Unlocked");
  // Counted from the provider's list, where one of the two achievements is marked unlocked.
  EXPECT_EQ(Text("Achievements/StatusText"), "1 of 2 unlocked");
}

TEST_F(ProviderScreensTest, ThePickerSavesANewGameAndOffersAnOldOneOnlyForLoading) {
  Press("GameServices/SavedGamesButton");
  ASSERT_TRUE(Shown("SavedGames"));
  EXPECT_EQ(Text("SavedGames/Title"), "Select saved game");
  EXPECT_EQ(Text("SavedGames/StatusText"), "No saved games yet.");
  Press("SavedGames/NewButton");
  // The save is spread over several frames, so its result is not there right after the press.
  Frames(5);
  ASSERT_EQ(provider->Ids("commit").size(), 1u);
  std::string name = provider->Ids("commit")[0];
  EXPECT_EQ(Text("SavedGameScreen/Box/SavedGameText"), "Game Saved: " + name);
  Press("SavedGameScreen/Box/ContinueButton");
  EXPECT_FALSE(Shown("SavedGameScreen"));

  int resets = 0;
  // Added after the save and before the load, so the count of one belongs to the load.
  manager->OnResetGame.Add([&] { ++resets; });
  Press("GameServices/SavedGamesButton");
  ASSERT_TRUE(Shown("SavedGames/List/Row1"));
  // Selecting the row raises the question and does no more; the yes button below starts the load.
  Press("SavedGames/List/Row1");
  EXPECT_TRUE(Shown("LoadGameNotification"));
  EXPECT_EQ(provider->Ids("commit").size(), 1u) << "choosing a save never writes it";
  Press("LoadGameNotification/Box/YesButton");
  Frames(5);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(Text("SavedGameScreen/Box/SavedGameText"), "Game data loaded. Restarting game...");
}

TEST_F(ProviderScreensTest, ClosingThePickerSaysSoAndChangesNothing) {
  Press("GameServices/SavedGamesButton");
  Press("SavedGames/CloseButton");
  EXPECT_FALSE(Shown("SavedGames"));
  EXPECT_FALSE(Shown("SavedGameScreen"));
  // The message is written although its panel stays hidden, and Text() reads it all the same.
  EXPECT_EQ(Text("SavedGameScreen/Box/SavedGameText"), "User Closed UI.");
  EXPECT_TRUE(provider->Ids("commit").empty());
}

}  // namespace
}  // namespace kestrin::testing
