// The whole game walked by UI scripts, headless, over one data folder: boot into the play menu,
// the main menu and back, course 1 bought with exactly its price, a disc bought and trashed, a
// quick-play hole by typed seed, a practice round left mid-round and taken up at the next
// start, a reset from the main menu while the pager is on the last course, and play after it.
// Each run's script expects what the player reads; after each run the database is read too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "AppShell.h"
#include "persistence/DataAccess.h"

namespace kestrin::testing {
namespace {

namespace fs = std::filesystem;

const std::string kGame = std::string(KESTRIN_BINARY_DIR) + "/app/kestrin";

// The play menu covers itself while it builds the preview of the hole, a fixed number of frames
// after each change of the setup.
const std::string kBuilt = "frames 90";

// A script from its lines.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Five digits, as the header shows the coins.
std::string Coins(int coins) {
  std::string text = std::to_string(coins);
  return std::string(text.size() < 5 ? 5 - text.size() : 0, '0') + text;
}

// The lines that take the player from the home screen onto a quick-play hole built from `seed`,
// let the bot play it and come back from its results.
std::string QuickHole(int seed) {
  const std::string s = std::to_string(seed);
  return Lines({"press Home/PlayButton", kBuilt, "expect ModeBox/CurrentThrowModeText Quick Play",
                "press BiomeButton/ManualSeedButton", "type ManualSeedPanelCard/ManualSeedInput " + s,
                "press ManualSeedPanelCard/SetSeedButton", kBuilt, "expect HoleInfoPanel/CurrentHoleNumberText " + s,
                "press PlayMenu/PlayButton", "wait-visible PreThrowPanel/OpenPreThrowMenu 30", "bot-hole",
                "wait-visible HoleResultsPanel/LoadNextHole 30", "press HoleResultsPanel/LoadNextHole",
                "wait-visible PlayMenu/PlayButton 30"});
}

class WalkThrough : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kestrin-walk-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    data = dir / "data";
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }

  // One start of the game with the script; true when it ran to its quit with status 0. The
  // widget tree at the end is kept as NAME.json.
  bool Run(const std::string& name, const std::string& script) {
    std::ofstream(dir / (name + ".txt")) << script;
    Outcome o = Shell(dir, kGame + " --headless --fixed-dt 0.0166 --frames 40000 --data-dir '" + data.string() +
                               "' --script '" + (dir / (name + ".txt")).string() + "' --dump-ui '" +
                               (dir / (name + ".json")).string() + "'");
    EXPECT_EQ(o.status, 0) << name << ": " << o.err;
    DataAccess::databasePath = (data / "pwk.mzt").string();
    return o.status == 0;
  }

  nlohmann::json Tree(const std::string& name) {
    auto tree = nlohmann::json::parse(ReadText(dir / (name + ".json")), nullptr, false);
    return tree.is_discarded() ? nlohmann::json::array() : tree;
  }
  // The widget of the run's last frame whose path ends with `suffix`.
  nlohmann::json Widget(const std::string& name, const std::string& suffix) {
    for (const auto& w : Tree(name)) {
      const std::string path = w["path"];
      if (path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
        return w;
    }
    return nlohmann::json::object();
  }

  void SetCoins(int coins) {
    PlayerData player = DataAccess::GetPlayerData();
    player.Money = coins;
    DataAccess::SavePlayerData(player);
  }
  static std::set<int> DiscIds() {
    std::set<int> ids;
    for (const DiscData& d : DataAccess::GetPlayerDiscs()) ids.insert(d.DiscId);
    return ids;
  }

  fs::path dir, data;
};

TEST_F(WalkThrough, TheWholeGameFromBootToPlayAfterAResetOverOneDataFolder) {
  // 1. Boot into the play menu, open the main menu, look at its options and come back.
  ASSERT_TRUE(Run(
      "boot", Lines({"wait-visible Home/PlayButton", "expect Global/PlayerSummary/CoinsText 00000",
                     "press Home/BackButton", "wait 1", "expect-visible MainMenu/OptionsButton",
                     "press MainMenu/OptionsButton", "expect-visible Options/ResetButton", "press Options/BackButton",
                     "press MainMenu/PlayButton", "wait-visible Home/PlayButton", "quit"})));
  EXPECT_EQ(Widget("boot", "MainMenuCanvas/MainMenu/PlayButton")["visible"], false) << "the main menu was left";
  EXPECT_EQ(Widget("boot", "MainMenuCanvas/Options/ResetButton")["visible"], false);
  ASSERT_TRUE(fs::is_regular_file(data / "pwk.mzt"));
  const std::vector<Course> courses = DataAccess::GetCourses();
  ASSERT_GE(courses.size(), 3u);
  const Course furnace = DataAccess::GetCourse(1);
  ASSERT_FALSE(furnace.Open) << "a fresh player has course 1 still to buy";
  ASSERT_FALSE(courses.back().Open);
  ASSERT_EQ(DataAccess::GetPlayerData().Money, 0);
  const std::set<int> bag = DiscIds();
  ASSERT_FALSE(bag.empty());
  const int freshRounds = DataAccess::GetRoundCount();
  const std::string of = " of " + std::to_string(courses.size());
  const std::string lastPage = "expect ModeBox/PagesLabelText " + std::to_string(courses.size()) + of;

  // 2. Course 1 with exactly its price: the coins read zero and the course is open.
  SetCoins(furnace.SeasonPassCost);
  ASSERT_TRUE(Run(
      "course",
      Lines({"wait-visible Home/PlayButton", "expect Global/PlayerSummary/CoinsText " + Coins(furnace.SeasonPassCost),
             "press Home/PlayButton", kBuilt, "press ModeBox/ThrowModeButton", kBuilt,
             "expect ModeBox/CurrentThrowModeText Round", "press CourseButton/NextCourseButton", kBuilt,
             "expect ModeBox/PagesLabelText 2" + of, "expect-visible CourseButton/CourseControlPurchaseButton",
             "press CourseButton/CourseControlPurchaseButton",
             "press CoursePurchaseConfirmationPanelCard/ConfirmButton", kBuilt,
             "expect-visible CourseButton/CurrentCourseNameText",
             "expect CourseButton/CurrentCourseNameText " + furnace.CourseName, "press PlayMenu/BackButton",
             "expect Global/PlayerSummary/CoinsText 00000", "quit"})));
  EXPECT_TRUE(DataAccess::GetCourse(1).Open);
  EXPECT_EQ(DataAccess::GetPlayerData().Money, 0);

  // 3. A disc from the shop; then the bag shows it.
  const int purse = 60;
  SetCoins(purse);
  ASSERT_TRUE(Run("buy", Lines({"wait-visible Home/PlayButton", "press Home/DiscsButton", "press Discs/ProShopButton",
                                "press ProShopMoldsPanel/Grid/MoldControl1",
                                "wait-visible ProShopPanel/Grid/DiscControl1", "press ProShopPanel/Grid/DiscControl1",
                                "press ProShopPanel/Grid/DiscControl1/DetailsPanel/PurchaseButton",
                                "press ProShopDiscPurchaseConfirmationPanel/Box/Yes", "frames 5",
                                "press ProShopPanel/BackButton", "press ProShopMoldsPanel/BackButton",
                                "press Discs/MyBagButton", "wait-visible MyDiscsPanel/Grid/DiscControl1", "quit"})));
  const std::set<int> afterBuy = DiscIds();
  ASSERT_EQ(afterBuy.size(), bag.size() + 1);
  DiscData bought;
  for (const DiscData& d : DataAccess::GetPlayerDiscs())
    if (!bag.count(d.DiscId)) bought = d;
  EXPECT_EQ(DataAccess::GetPlayerData().Money, purse - bought.Value());
  // The bought disc's card in the bag, by its mold and weight.
  const std::string grid = "EquipmentCanvas/MyDiscsPanel/Grid/";
  const std::string weight = std::to_string(static_cast<int>(std::floor(bought.Weight))) + "g";
  int cards = 0;
  std::string card;
  for (const auto& w : Tree("buy")) {
    const std::string path = w["path"];
    if (path.rfind(grid, 0) != 0 || path.find('/', grid.size()) != std::string::npos) continue;
    ++cards;
    if (Widget("buy", path + "/MoldNameText")["text"] == bought.MoldName &&
        Widget("buy", path + "/WeightText")["text"] == weight) {
      EXPECT_TRUE(card.empty()) << "the bought disc has a card like no other";
      card = path.substr(path.find("MyDiscsPanel/"));
    }
  }
  EXPECT_EQ(cards, static_cast<int>(afterBuy.size())) << "one card a disc";
  ASSERT_FALSE(card.empty()) << "the bag shows the bought " << bought.MoldName;

  // 4. The bought disc trashed from the bag: its rows are gone, the coins stay spent.
  ASSERT_TRUE(
      Run("trash", Lines({"wait-visible Home/PlayButton", "press Home/DiscsButton", "press Discs/MyBagButton",
                          "wait-visible " + card, "press " + card, "press " + card + "/DetailsPanel/TrashButton",
                          "press MyDiscsDiscTrashConfirmationPanel/Box/Yes", "frames 5", "quit"})));
  EXPECT_EQ(DiscIds(), bag);
  EXPECT_EQ(DataAccess::GetPlayerData().Money, purse - bought.Value());

  // 5. A quick-play hole by typed seed, played by the bot: experience, and no round is left.
  const PlayerData beforeHole = DataAccess::GetPlayerData();
  ASSERT_TRUE(Run("quick", "wait-visible Home/PlayButton\n" + QuickHole(4242) + "quit\n"));
  EXPECT_GT(DataAccess::GetPlayerData().XP, beforeHole.XP);
  EXPECT_EQ(DataAccess::GetRoundInProgress().RoundId, -1);

  // 6. A practice round of course 1: its first hole played, the game quit on the second hole's
  // tee.
  ASSERT_TRUE(Run("round", Lines({"wait-visible Home/PlayButton",
                                  "press Home/PlayButton",
                                  kBuilt,
                                  "press ModeBox/ThrowModeButton",
                                  kBuilt,
                                  "press CourseButton/NextCourseButton",
                                  kBuilt,
                                  "expect CourseButton/CurrentCourseNameText " + furnace.CourseName,
                                  "press PlayMenu/PlayButton",
                                  "wait-visible PreThrowPanel/OpenPreThrowMenu 30",
                                  "bot-hole",
                                  "wait-visible HoleResultsPanel/LoadNextHole 30",
                                  "press HoleResultsPanel/LoadNextHole",
                                  "wait-visible RoundInProgressPanel/RoundInProgressForwardButton 30",
                                  kBuilt,
                                  "expect HoleInfoPanel/CurrentHoleNumberText 2",
                                  "press RoundInProgressPanel/RoundInProgressForwardButton",
                                  "wait-visible PreThrowPanel/OpenPreThrowMenu 30",
                                  "expect HoleNumberText 02",
                                  "quit"})));
  const RoundData stored = DataAccess::GetRoundInProgress();
  ASSERT_NE(stored.RoundId, -1) << "the round stays in progress";
  EXPECT_EQ(stored.RoundStatus, 0);
  EXPECT_EQ(stored.CourseId, 1);
  ASSERT_EQ(DataAccess::GetHoleResults(stored.RoundId).size(), 1u);
  EXPECT_EQ(DataAccess::GetHoleResults(stored.RoundId)[0].HoleNumber, 1);

  // 7. The next start offers the round and takes it up at hole 2.
  ASSERT_TRUE(Run("resume", Lines({"wait-visible Home/PlayButton", "press Home/PlayButton",
                                   "wait-visible RoundInProgressPanel/RoundInProgressForwardButton", kBuilt,
                                   "expect RoundInProgressPanel/RoundInProgressCourseNameText " + furnace.CourseName,
                                   "expect HoleInfoPanel/CurrentHoleNumberText 2",
                                   "press RoundInProgressPanel/RoundInProgressForwardButton",
                                   "wait-visible PreThrowPanel/OpenPreThrowMenu 30", "expect HoleNumberText 02",
                                   "bot-hole", "wait-visible HoleResultsPanel/LoadNextHole 30", "quit"})));
  const RoundData resumed = DataAccess::GetRoundInProgress();
  EXPECT_EQ(resumed.RoundId, stored.RoundId) << "the same round, not a new one";
  std::set<int> holes;
  for (const HoleResult& r : DataAccess::GetHoleResults(stored.RoundId)) holes.insert(r.HoleNumber);
  EXPECT_EQ(holes, (std::set<int>{1, 2}));

  // 8. With the pager on the last course, a reset from the main menu: a fresh game, the pager
  // still on a course of the list, and a hole plays.
  ASSERT_TRUE(Run("reset", Lines({"wait-visible Home/PlayButton",
                                  "press Home/PlayButton",
                                  "wait-visible RoundInProgressPanel/DiscardRoundButton",
                                  kBuilt,
                                  "press RoundInProgressPanel/DiscardRoundButton",
                                  "press DiscardRoundConfirmationPanelCard/ConfirmButton",
                                  kBuilt,
                                  "expect ModeBox/CurrentThrowModeText Round",
                                  "press CourseButton/PreviousCourseButton",
                                  kBuilt,
                                  "press CourseButton/PreviousCourseButton",
                                  kBuilt,
                                  lastPage,
                                  "expect CourseButton/CurrentCourseNameText " + courses.back().CourseName,
                                  "press PlayMenu/BackButton",
                                  "press Home/BackButton",
                                  "press MainMenu/OptionsButton",
                                  "press Options/ResetButton",
                                  "press ResetConfirmation/Box/YesButton",
                                  "frames 10",
                                  "press Options/BackButton",
                                  "press MainMenu/PlayButton",
                                  "wait-visible Home/PlayButton",
                                  "expect Global/PlayerSummary/CoinsText 00000",
                                  "press Home/PlayButton",
                                  kBuilt,
                                  "press ModeBox/ThrowModeButton",
                                  kBuilt,
                                  lastPage,
                                  "expect-visible CourseButton/CourseControlPurchaseButton",
                                  "press ModeBox/ThrowModeButton",
                                  kBuilt,
                                  "press PlayMenu/BackButton"}) +
                               QuickHole(777) + "quit\n"));
  EXPECT_FALSE(DataAccess::GetCourse(1).Open) << "course 1 is to buy again";
  EXPECT_EQ(DataAccess::GetRoundInProgress().RoundId, -1);
  EXPECT_EQ(DataAccess::GetRoundCount(), freshRounds) << "no round of the old game is left";
  EXPECT_EQ(DiscIds(), bag);
  EXPECT_GT(DataAccess::GetPlayerData().XP, 0);
  bool keptAside = false;
  for (const auto& entry : fs::directory_iterator(data))
    keptAside |= entry.path().filename().string().rfind("pwk.mzt.", 0) == 0;
  EXPECT_TRUE(keptAside) << "the old game's file is kept aside";
}

}  // namespace
}  // namespace kestrin::testing
