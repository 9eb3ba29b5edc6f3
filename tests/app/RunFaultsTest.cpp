// The game run as a clumsy user or an attacker would: outputs aimed at its own files, loose
// numbers, a second game on one data folder, a database that breaks during play. Each is
// refused or ends the run with a reason and the README's status, and the saved game stays
// as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "AppShell.h"
#include "persistence/DataAccess.h"
#include "persistence/Database.h"

namespace fs = std::filesystem;

namespace kestrin::testing {
namespace {

// Runs the real game against a data folder of its own and checks how bad options, a competing
// process and damaged stored data end: by exit status, error text and the files left behind. The
// set-up first has a short run create a valid saved game; the tests then change files in that
// folder or pass unusual options and start the game again on it. Where a test edits the database
// directly, it closes its connection before the game starts. In these tests status 2 means the
// command line was refused, and 1 that the run could not start or go on.
const std::string kGame = std::string(KESTRIN_BINARY_DIR) + "/app/kestrin";

class RunFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together give each test a folder that no other running test uses.
    root = fs::temp_directory_path() / ("kestrin-runfaults-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    data = root / "data";
    // Creates the saved game that the tests work on. A fatal failure here keeps the test body from
    // running.
    ASSERT_EQ(Game("--headless --frames 3").status, 0);
    ASSERT_TRUE(fs::exists(data / "pwk.mzt"));
  }
  void TearDown() override { fs::remove_all(root); }
  // Relative names in args resolve in root, beside the data folder and not in it. The valid
  // --fixed-dt comes after args, so a case with a bad one passes only if the bad value is refused
  // and not simply replaced by the later one.
  Outcome Game(const std::string& args) {
    return Shell(root, kGame + " " + args + " --fixed-dt 0.02 --data-dir '" + data.string() + "'");
  }

  fs::path root, data;
};

TEST_F(RunFaults, OutputsAndNumbersThatWouldHarmOrMisleadAreRefused) {
  // A harmless name outside the data folder that leads to the database. A check that compared
  // names alone would let it through.
  fs::create_symlink(data / "pwk.mzt", root / "innocent.json");
  fs::create_directories(root / "folder");
  // The arguments, the exit status they must give and a piece of the error text that must appear.
  struct Case {
    std::string args;
    int status;
    std::string said;
  };
  const std::string d = data.string();
  // The game's own files are reached by plain name, through the link and by a path with dots in
  // it. Numbers fail either by form, such as 1e1, or by range: 1000000 is well formed but above
  // the limit of 100000.
  const Case cases[] = {
      {"--headless --frames 5 --dump-ui " + d + "/pwk.mzt", 2, "is the game's own pwk.mzt"},
      {"--headless --frames 5 --dump-ui " + d + "/pwk.mzt-journal", 2, "is the game's own pwk.mzt-journal"},
      {"--headless --frames 5 --dump-ui " + d + "/kestrin_session_log.txt", 2, "game's own kestrin_session_log.txt"},
      {"--headless --frames 5 --dump-ui " + d + "/kestrin.lock", 2, "is the game's own kestrin.lock"},
      {"--headless --frames 5 --dump-ui innocent.json", 2, "is the game's own pwk.mzt"},
      {"--headless --frames 5 --dump-ui " + d + "/../data/./pwk.mzt", 2, "is the game's own pwk.mzt"},
      {"--headless --frames 5 --dump-ui ''", 2, "--dump-ui needs a file name"},
      {"--frames 5 --screenshot ''", 2, "--screenshot needs a file name"},
      {"--frames 5 --screenshot innocent.json", 2, "is the game's own pwk.mzt"},
      {"--headless --frames 5 --dump-ui /dev/full", 1, "/dev/full is not a regular file"},
      {"--headless --frames 5 --dump-ui folder", 1, "folder is a folder"},
      {"--headless --script folder", 1, "it is a folder"},
      {"--headless --script /dev/zero", 1, "not a regular file"},
      // One reading of numbers: digits with an optional minus, in range, nothing else.
      {"--headless --frames 0x10", 2, "--frames needs a whole number from 0 to 2147483647, not '0x10'"},
      {"--headless --frames ' 1'", 2, "--frames needs a whole number"},
      {"--headless --frames +1", 2, "--frames needs a whole number"},
      {"--headless --frames 1e0", 2, "--frames needs a whole number"},
      {"--headless --frames 99999999999999999999", 2, "--frames needs a whole number"},
      {"--headless --fixed-dt 1e-300", 2, "--fixed-dt needs seconds from 0.0001 to 1"},
      {"--headless --fixed-dt 0.00001", 2, "--fixed-dt needs seconds from 0.0001 to 1"},
      {"--headless --bot --round practice --course 0x1", 2, "--course needs a whole number from 0 to 100000"},
      {"--headless --bot --round quick --holes 1e1", 2, "--holes needs a whole number from 1 to 100000"},
      {"--headless --bot --round quick --holes 1000000", 2, "--holes needs a whole number from 1 to 100000"},
      {"--headless --play-hole 0x10", 2, "--play-hole needs a seed, a hole code or 'daily'"},
      {"--headless --play-hole 5 --bot --bot-seed ' 3'", 2, "--bot-seed needs a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Outcome o = Game(c.args);
    EXPECT_EQ(o.status, c.status) << o.err;
    EXPECT_NE(o.err.find(c.said), std::string::npos) << o.err;
    // Still the saved game, opened with the key (a dump or a picture over it would not be).
    Connection stored((data / "pwk.mzt").string());
    // Fatal, because the cases share one saved game and the later ones would prove nothing on a
    // ruined file.
    ASSERT_GT(stored.TableCount(), 10) << "the saved game was written over";
  }
  // Writing a new file and renaming it over the link would have turned it into a regular file.
  EXPECT_TRUE(fs::is_symlink(root / "innocent.json"));
  // No half-written output may stay behind. Only root itself is listed, not the folders inside it.
  for (const auto& e : fs::directory_iterator(root))
    EXPECT_EQ(e.path().filename().string().find(".part-"), std::string::npos) << e.path();
}

TEST_F(RunFaults, AFinishedDumpReplacesTheOldOneWhole) {
  // The old content is no JSON, so a dump that parses below cannot be this text left in place.
  std::ofstream(root / "ui.json") << "old";
  ASSERT_EQ(Game("--headless --frames 5 --dump-ui ui.json").status, 0);
  // With false as the last argument a parse error yields a discarded value and no exception, so it
  // shows up as a failed check.
  auto tree = nlohmann::json::parse(ReadText(root / "ui.json"), nullptr, false);
  EXPECT_FALSE(tree.is_discarded());
  EXPECT_TRUE(tree.is_array());
}

TEST_F(RunFaults, ASecondGameOnTheSameDataFolderIsTurnedAwayAndAKilledOneBlocksNothing) {
  fs::remove(data / "kestrin_session_log.txt");  // the set-up's run wrote one
  // Started directly and not through Shell, because the test needs the process id to kill it
  // later. Without --frames it is given no frame count to stop at.
  pid_t first = ::fork();
  if (first == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    ::execl(kGame.c_str(), kGame.c_str(), "--headless", "--data-dir", data.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // The first game has done its start-up writes once it builds the play menu's hole (its
  // "Initializing" line comes before the options and statistics are written).
  for (int i = 0; i < 1000 && ReadText(data / "kestrin_session_log.txt").find("Building hole.") == std::string::npos;
       ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The wait above gives up after 1000 polls of 10 ms, about ten seconds, so the log is checked
  // again before anything relies on the game being up.
  const std::string log = ReadText(data / "kestrin_session_log.txt");
  ASSERT_NE(log.find("Building hole."), std::string::npos);
  // Taken only after the start-up writes, since the test blames any later change of these bytes on
  // the second game.
  const std::string stored = ReadText(data / "pwk.mzt");
  const auto same = [&] { return ReadText(data / "pwk.mzt") == stored; };

  Outcome second = Game("--headless --frames 50");
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.err.find("the game is already running with this data folder (" + data.string() + ")"),
            std::string::npos)
      << second.err;
  // The reason must be the running game, not a database error met on the way.
  EXPECT_EQ(second.err.find("SQL"), std::string::npos) << second.err;
  EXPECT_TRUE(same()) << "the second game changed the saved game";
  // A prefix test: the first game may go on adding to its log, but what it had written must still
  // stand at the start.
  EXPECT_TRUE(ReadText(data / "kestrin_session_log.txt").rfind(log, 0) == 0) << "the first game's log was reset";

  ::kill(first, SIGKILL);
  // SIGKILL leaves the first game no chance to clean up. Waiting for its end ensures that the
  // third run meets only what it left behind, not a live process.
  int status = 0;
  ::waitpid(first, &status, 0);
  Outcome third = Game("--headless --frames 5");
  EXPECT_EQ(third.status, 0) << third.err;
  EXPECT_FALSE(fs::exists(data / "kestrin.lock")) << "the lock file outlived the game that held it";
  // A start that fails on its settings leaves none either.
  std::ofstream(data / "settings.json") << "{ not json";
  Outcome failed = Game("--headless --frames 5");
  EXPECT_EQ(failed.status, 1) << failed.err;
  EXPECT_FALSE(fs::exists(data / "kestrin.lock"));
}

TEST_F(RunFaults, AFileOfAnUnknownVersionIsSetAsideAndThePlayerIsTold) {
  {
    // The block closes this connection before the game opens the same file.
    Connection c((data / "pwk.mzt").string());
    c.Execute("UPDATE [Version] SET [Version] = '9.9.9';");
  }
  Outcome o = Game("--headless --frames 5");
  EXPECT_EQ(o.status, 0) << o.err;
  const std::string said = "Your game data has a version this game does not know and was set aside as ";
  const size_t at = o.err.find(said);
  ASSERT_NE(at, std::string::npos) << o.err;
  // The path runs from the end of the sentence to the next semicolon. With the sentence at 0, its
  // 74 characters and a semicolon at 94, the length is 94 - 0 - 74 = 20.
  const std::string kept = o.err.substr(at + said.size(), o.err.find(';', at) - at - said.size());
  EXPECT_TRUE(fs::exists(kept)) << kept;
}

TEST_F(RunFaults, ABagWithNoDiscThatCanFlyStopsTheHoleWithAReason) {
  {
    Connection c((data / "pwk.mzt").string());
    // Molds that do not exist and a weight that is no number: every disc hidden or unflyable.
    c.Execute("UPDATE [Discs] SET MoldId = 9999 WHERE Id % 2 = 0;");
    // Even ids got the unknown mold and odd ids get this, so no disc is left usable and both kinds
    // of damage meet in one bag.
    c.Execute("UPDATE [Discs] SET Weight = NULL WHERE Id % 2 = 1;");
  }
  Outcome o = Game("--headless --play-hole 5 --bot");
  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_NE(o.err.find("no disc in the bag can be thrown"), std::string::npos) << o.err;
  // The closing quote is part of the search, so a key such as "throws" does not match.
  EXPECT_EQ(o.out.find("\"throw\""), std::string::npos) << "no throw was made: " << o.out.substr(0, 300);
}

TEST_F(RunFaults, ASessionLogThatIsALinkIsReplacedNotFollowed) {
  // Stands for a file outside the data folder that writing through the link would destroy.
  std::ofstream(root / "precious.txt") << "keep me";
  fs::remove(data / "kestrin_session_log.txt");
  fs::create_symlink(root / "precious.txt", data / "kestrin_session_log.txt");
  ASSERT_EQ(Game("--headless --frames 5").status, 0);
  EXPECT_EQ(ReadText(root / "precious.txt"), "keep me");
  EXPECT_FALSE(fs::is_symlink(data / "kestrin_session_log.txt"));
  // The log must begin with its header, which shows that a new file was started in place of the
  // link.
  EXPECT_EQ(ReadText(data / "kestrin_session_log.txt").rfind("Session Log: ", 0), 0u);
}

// A database that breaks the menus once they open, or a statistic that cannot be written at
// the first throw: the run ends with the reason, it does not spin through its frames. In a
// window the reason stays on screen, said and logged once, and nothing runs behind it.
TEST_F(RunFaults, AFailureDuringPlayEndsTheRunWithItsReason) {
  // Each case breaks the database in its own way, so an intact copy is kept to start the next one
  // from.
  const fs::path stored = root / "stored.mzt";
  fs::copy_file(data / "pwk.mzt", stored);
  // The SQL statements are run in order on a fresh copy before the game starts. A case with window
  // set needs a display.
  struct Case {
    std::vector<std::string> breakage;
    std::string args;
    bool window;
    std::string said;
  };
  // Players without its Putting and Handedness columns.
  const std::vector<std::string> cutPlayers = {
      "CREATE TABLE [Cut] AS SELECT PlayerId, Name, Power, Accuracy, XP, Money FROM [Players];",
      "DROP TABLE [Players];", "ALTER TABLE [Cut] RENAME TO [Players];"};
  // Makes each update of a Statistics row fail with this message, so a write error can be had
  // without filling a disk.
  const std::vector<std::string> fullDisk = {
      "CREATE TRIGGER [Full] BEFORE UPDATE ON [Statistics] BEGIN SELECT RAISE(FAIL, 'disk is full'); END;"};
  // The frame counts reach far past the expected failure, so a run that ignored it would carry on
  // for long. The window case is shorter because it is meant to keep drawing until its picture is
  // taken.
  const Case cases[] = {
      {cutPlayers, "--headless --frames 100000", false, "no such column: Putting"},
      {fullDisk, "--headless --play-hole 5 --bot --frames 100000", false, "disk is full"},
      {fullDisk, "--play-hole 5 --bot --frames 240 --screenshot stopped.png", true, "disk is full"},
  };
  // The search resumes one character after each hit, so overlapping matches count too: "aa" is
  // found twice in "aaa".
  const auto count = [](const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // Skips this case only; the headless ones need no display and still run.
    if (c.window && !std::getenv("DISPLAY")) continue;  // scripts/test runs the suite under Xvfb
    // Also undoes the damage of the case before.
    fs::copy_file(stored, data / "pwk.mzt", fs::copy_options::overwrite_existing);
    {
      Connection db((data / "pwk.mzt").string());
      db.ExecuteAll(c.breakage);
    }
    // Removes what earlier runs logged, so the count below covers this run alone.
    fs::remove(data / "kestrin_session_log.txt");
    const auto started = std::chrono::steady_clock::now();
    Outcome o = Game(c.args);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_EQ(count(o.err, "kestrin: the game stopped:"), 1u) << o.err;
    EXPECT_NE(o.err.find(c.said), std::string::npos) << o.err;
    EXPECT_LT(seconds, 90) << "the run went on after the failure";
    const std::string log = ReadText(data / "kestrin_session_log.txt");
    EXPECT_EQ(count(log, c.said), 1u) << "the failure is logged once, not every frame";
    if (c.window) {
      // The picture shows that the window kept drawing after the game had stopped.
      EXPECT_TRUE(fs::is_regular_file(root / "stopped.png"));
    }
  }
}

TEST_F(RunFaults, APlayerNameThatIsNoUtf8IsDumpedEscapedAndWhole) {
  {
    Connection c((data / "pwk.mzt").string());
    // The bytes are A, n, 0xFF and a. 0xFF never occurs in UTF-8, and the cast stores the bytes as
    // text without checking them.
    c.Execute("UPDATE [Players] SET Name = CAST(X'416EFF61' AS TEXT) WHERE PlayerId = 1;");
  }
  // Waiting for the button makes sure that the home screen is up before the run quits and its
  // widgets are dumped.
  std::ofstream(root / "walk.txt") << "wait-visible Home/PlayButton\nquit\n";
  Outcome o = Game("--headless --script walk.txt --dump-ui ui.json");
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string dump = ReadText(root / "ui.json");
  auto tree = nlohmann::json::parse(dump, nullptr, false);
  ASSERT_FALSE(tree.is_discarded()) << dump.substr(0, 200);
  bool named = false;
  // The parsed text holds a single backslash: the bad byte has become the four characters \xFF,
  // with the letters around it kept.
  for (const auto& w : tree) named |= w["text"] == "An\\xFFa";
  EXPECT_TRUE(named) << "the player summary shows the stored name, escaped";

  Outcome dumped =
      Shell(root, std::string(KESTRIN_BINARY_DIR) + "/app/kestrin-tool db dump '" + (data / "pwk.mzt").string() + "'");
  ASSERT_EQ(dumped.status, 0) << dumped.err;
  auto db = nlohmann::json::parse(dumped.out, nullptr, false);
  ASSERT_FALSE(db.is_discarded());
  // This searches the raw JSON, where the backslash is itself escaped, so two stand in the output
  // where the parsed text above has one.
  EXPECT_NE(dumped.out.find("An\\\\xFFa"), std::string::npos);
}

}  // namespace
}  // namespace kestrin::testing
