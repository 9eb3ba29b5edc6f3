// The daily hole through the menus: the same hole on two data folders on one day, another the
// next day, and the day's first finish kept and shown.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <chrono>
#include <ctime>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "AppShell.h"

namespace fs = std::filesystem;
using kestrin::testing::Outcome;

namespace {
// The folder of the built programs; the tests append the name of the game, the tool or the server.
const std::string kApp = std::string(KESTRIN_BINARY_DIR) + "/app/";

// One scratch folder per test holds the script, the game's data folders and, in the second test,
// the server's store and logs.
class DailyHole : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kestrin-daily-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Gets the expected code from the command-line tool, so the menus are checked against a second
  // program and not against themselves.
  std::string CodeOf(const std::string& day) {
    const Outcome o = kestrin::testing::Shell(dir, kApp + "kestrin-tool code daily --date " + day);
    return nlohmann::json::parse(o.out)["code"];
  }
  // The game on `folder` with the day set, driven by `script`.
  Outcome Game(const std::string& day, const std::string& folder, const std::string& script) {
    // The unnamed stream is closed at the end of this statement, so the script is complete on disk
    // before the game reads it. Its relative name works because the shell changes into the same
    // folder first.
    std::ofstream(dir / "script.txt") << script;
    return kestrin::testing::Shell(dir, "KESTRIN_DAILY_DATE=" + day + " " + kApp + "kestrin --headless --data-dir " +
                                            folder + " --script script.txt");
  }
  fs::path dir;
};

// Common beginning of the scripts, up to the open daily panel. It ends in a newline so that each
// test can append its own steps.
const std::string kOpen =
    "wait-visible Home/PlayButton\npress Home/PlayButton\nframes 90\npress PlayMenu/DailyHoleButton\n";
}  // namespace

// Four runs in a fixed order: folder a plays the hole, folder a is opened again and shows the kept
// result, folder b on the same day shows the same code but no result, and folder b a day later
// shows the next code. The second run relies on what the first one left in folder a.
TEST_F(DailyHole, TheSameOnTwoFoldersOnADayAnotherTheNextAndTheFirstFinishKept) {
  const std::string today = CodeOf("2026-12-25"), tomorrow = CodeOf("2026-12-26");
  // If the two days had the same code, the last run could not show that the hole had changed.
  ASSERT_NE(today, tomorrow);
  const Outcome played =
      Game("2026-12-25", "a",
           kOpen + "expect DailyHolePanelCard/DailyCodeText " + today +
               "\nexpect DailyHolePanelCard/DailyResultText Not played yet today\n"
               "press DailyHolePanelCard/PlayDailyHoleButton\nframes 90\nexpect HoleInfoPanel/CurrentHoleCodeText " +
               today +
               "\npress PlayMenu/PlayButton\nwait-visible PreThrowPanel/OpenPreThrowMenu 30\nbot-hole\n"
               "wait-visible HoleResultsPanel/LoadNextHole 30\nexpect HoleResultsPanel/HoleCodeText " +
               today +
               "\npress HoleResultsPanel/LoadNextHole\nwait-visible PlayMenu/PlayButton 30\nframes 90\n"
               "press PlayMenu/DailyHoleButton\nquit\n");
  ASSERT_EQ(played.status, 0) << played.err;
  // Takes the last object beginning with "hole" from the output, which must also be the last thing
  // printed for the parse to succeed. Without one, substr throws and the test fails.
  const int throws = nlohmann::json::parse(played.out.substr(played.out.rfind("{\"hole\"")))["throws"];
  // Follows the panel's singular: 1 gives "1 throw" and 3 gives "3 throws".
  const std::string kept = "Your first go today: " + std::to_string(throws) + (throws == 1 ? " throw" : " throws");
  // A new process on the same folder, so the text can come only from what the first run saved.
  const Outcome again = Game("2026-12-25", "a", kOpen + "expect DailyHolePanelCard/DailyResultText " + kept + "\nquit\n");
  EXPECT_EQ(again.status, 0) << again.err;

  const Outcome other = Game("2026-12-25", "b",
                             kOpen + "expect DailyHolePanelCard/DailyCodeText " + today +
                                 "\nexpect DailyHolePanelCard/DailyResultText Not played yet today\nquit\n");
  EXPECT_EQ(other.status, 0) << other.err;
  const Outcome next = Game("2026-12-26", "b", kOpen + "expect DailyHolePanelCard/DailyCodeText " + tomorrow + "\nquit\n");
  EXPECT_EQ(next.status, 0) << next.err;
}

// The day's first finish goes to the day's board with the hole's replay: a server that takes
// only checked scores for daily boards stores it, and the daily panel shows it in the top ten.
TEST_F(DailyHole, TheFirstFinishReachesACheckingServersBoardWithItsReplayAndShowsInTheTopTen) {
  // The current UTC date serves both as the game's day and as the ending of the board's name.
  // YYYY-MM-DD needs 10 characters and a terminator, so 16 are enough.
  char day[16];
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(day, sizeof day, "%Y-%m-%d", &utc);
  std::ofstream(dir / "config.json") << R"({"boardFamilies": [{"kind": "daily", "prefix": "kestrin.daily.", "requireReplay": true}]})";
  auto sh = [&](const std::string& command) { return kestrin::testing::Shell(dir, command); };
  // The account is made before the server starts, and the token file written here is the one the
  // game signs in with later.
  ASSERT_EQ(sh(kApp + "kestrin-services add-player alice --token-file alice.token --data-dir store").status, 0);
  // The server runs in the background so that the shell call returns, and $! saves its process id
  // for the cleanup below. The inner quotes keep the verifying command and its arguments together
  // as one option value.
  ASSERT_EQ(sh("(" + kApp + "kestrin-services serve --data-dir store --port-file port --config config.json --verify-with '" +
               kApp + "kestrin-tool replay verify' 2>server.log & echo $! > server.pid)")
                .status,
            0);
  // A failed ASSERT returns from the test early, so the kill sits in a destructor. It runs when
  // the body is left, before TearDown removes the folder with the process id file.
  struct Stop {
    fs::path pidFile;
    ~Stop() { std::system(("kill $(cat '" + pidFile.string() + "') 2>/dev/null").c_str()); }
  } stop{dir / "server.pid"};
  std::string port;
  // Polls up to 500 times with 10 ms between tries, about five seconds, and opens the file afresh
  // each time because it may not exist yet.
  for (int i = 0; i < 500 && port.empty(); ++i) {
    std::ifstream in(dir / "port");
    if (!(in >> port)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_FALSE(port.empty()) << kestrin::testing::ReadText(dir / "server.log");

  // The first "wait 3" leaves time for the score and replay to go out before the results are
  // closed, the second for the board to come back before the game quits and its widgets are
  // dumped.
  std::ofstream(dir / "script.txt")
      << kOpen +
             "press DailyHolePanelCard/PlayDailyHoleButton\nframes 90\npress PlayMenu/PlayButton\n"
             "wait-visible PreThrowPanel/OpenPreThrowMenu 30\nbot-hole\nwait-visible HoleResultsPanel/LoadNextHole 30\n"
             "wait 3\npress HoleResultsPanel/LoadNextHole\nwait-visible PlayMenu/PlayButton 30\nframes 90\n"
             "press PlayMenu/DailyHoleButton\nwait 3\nquit\n";
  const Outcome played = sh(std::string("KESTRIN_DAILY_DATE=") + day + " KESTRIN_SERVICES_PLAYER=alice " + kApp +
                            "kestrin --headless --data-dir game --services 127.0.0.1:" + port +
                            " --token-file alice.token --script script.txt --dump-ui ui.json");
  ASSERT_EQ(played.status, 0) << played.err;
  const int throws = nlohmann::json::parse(played.out.substr(played.out.rfind("{\"hole\"")))["throws"];

  // Reads the board from the store's folder, so the score is checked where the server keeps it and
  // not only as the game displays it.
  const Outcome top = sh(kApp + "kestrin-services top kestrin.daily." + day + " --data-dir store");
  ASSERT_EQ(top.status, 0) << top.err;
  const nlohmann::json board = nlohmann::json::parse(top.out);
  // Exactly one entry: a refused score would leave none. The server's log is printed on a mismatch
  // because it may hold the reason.
  ASSERT_EQ(board["total"], 1) << top.out << kestrin::testing::ReadText(dir / "server.log");
  EXPECT_EQ(board["entries"][0]["name"], "alice");
  EXPECT_EQ(board["entries"][0]["score"], throws);
  // Shows that the server really ran with a replay checker, without which the stored score would
  // prove less.
  EXPECT_NE(kestrin::testing::ReadText(dir / "server.log").find("replays are checked by"), std::string::npos);

  // Stays empty if no widget path ends in this name, and then the check below fails. Only the
  // ending is compared, so the panel's parents in the scene do not matter.
  std::string shown;
  for (const auto& w : nlohmann::json::parse(kestrin::testing::ReadText(dir / "ui.json")))
    if (w["path"].get<std::string>().ends_with("DailyHolePanelCard/DailyTopText")) shown = w["text"];
  EXPECT_NE(shown.find("1. alice - " + std::to_string(throws) + (throws == 1 ? " throw" : " throws")), std::string::npos)
      << shown;
}
