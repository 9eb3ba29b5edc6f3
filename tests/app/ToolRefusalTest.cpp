// kestrin-tool and the viewer's command line refuse what they cannot do, say why, change no file
// they were not asked to, and never print the key.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "persistence/Database.h"
#include "persistence/DatabaseKey.h"
#include "persistence/UpgradeChain.h"
#include "platform/Files.h"
#include "platform/Settings.h"

#include "AppShell.h"

namespace fs = std::filesystem;
using kestrin::testing::Outcome;

namespace {
// The trailing slash matters: Tool() joins a command straight onto this, so each command starts
// with the program's name.
const std::string kApp = std::string(KESTRIN_BINARY_DIR) + "/app/";
const std::string kKey = "0x00ff00ff00ff00ff00ff00ff00ff00ff";

std::string Read(const fs::path& file) { return kestrin::testing::ReadText(file); }

// With a key of its own and its own XDG_DATA_HOME, so no settings or log of the player's could be
// touched.
Outcome Tool(const fs::path& cwd, const std::string& command) {
  // The command goes through a shell, so quotes inside it count: '' reaches the program as an
  // empty argument and ' 12' keeps its leading space. Relative paths in it are resolved against
  // cwd.
  return kestrin::testing::Shell(
      cwd, "XDG_DATA_HOME='" + (cwd / "xdg").string() + "' KESTRIN_DATABASE_KEY=" + kKey + " " + kApp + command);
}

// Gives bare names, not paths, and looks only at the folder itself, so a subfolder needs a call of
// its own.
std::vector<std::string> Named(const fs::path& folder, const std::string& part) {
  std::vector<std::string> found;
  for (auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().find(part) != std::string::npos) found.push_back(e.path().filename().string());
  return found;
}
// A folder of the test's own with a database made by the tool in it.
class ToolRefusal : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart; the remove_all clears what
    // an earlier process with the same id may have left.
    dir = fs::temp_directory_path() / ("kestrin-refusal-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "xdg" / "kestrin");
    // A fatal failure here makes GoogleTest skip the test body, so the tests can count on made.mzt
    // being there, while TearDown still removes the folder.
    ASSERT_EQ(Tool(dir, "kestrin-tool db create made.mzt").status, 0);
    made = Read(dir / "made.mzt");
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
  std::string made;
};
}  // namespace

TEST_F(ToolRefusal, EachRefusalSaysWhyAndChangesNothing) {
  std::ofstream(dir / "empty.mzt").close();
  std::ofstream(dir / "plain.txt") << "not a folder";
  fs::create_directories(dir / "folder");

  struct Case {
    std::string args;
    // In the table, flight gives 1 for a value it cannot read or that is out of range and 2 for a
    // missing value or an unknown option, while hole gives 2 in all its cases.
    int status;
    std::string said;  // on stderr
  };
  // Complete and within the limits the table names, so the one option a case appends is the only
  // thing to refuse. The --steps case gives that option twice, 3 here and then 100001, and expects
  // the later one to be judged.
  const std::string drive = "kestrin-tool flight --speed 12 --glide 5 --turn -1 --fade 2 --steps 3";
  const Case cases[] = {
      {"kestrin-tool --data-dir '' db dump made.mzt", 2, "--data-dir needs a folder"},
      {"kestrin-tool db create made.mzt", 1, "made.mzt already exists; give --force"},
      {"kestrin-tool db create folder", 1, "folder is not a file"},
      {"kestrin-tool db create ''", 1, "needs a file name"},
      {"kestrin-tool db create missing/x.mzt", 1, "missing/x.mzt"},
      {"kestrin-tool db dump empty.mzt", 1, "empty.mzt is not a database"},
      {"kestrin-tool db dump /dev/null", 1, "/dev/null is not a database file"},
      {"kestrin-tool db dump plain.txt", 1, "plain.txt is not a database for the configured key"},
      {"kestrin-tool db upgrade nothing.mzt", 1, "nothing.mzt does not exist"},
      // Bad arguments are status 2 for every subcommand, as the README says.
      {"kestrin-tool db", 2, "kestrin-tool db create"},
      {"kestrin-tool db frobnicate x.mzt", 2, "unknown subcommand 'frobnicate'"},
      {"kestrin-tool db dump a.mzt b.mzt", 2, "kestrin-tool db create"},
      {"kestrin-tool flight --speed", 2, "'--speed' needs a value"},
      {"kestrin-tool flight --bogus 1", 2, "unknown option --bogus"},
      {"kestrin-tool flight --speed 0x0c --glide 5 --turn 0 --fade 1", 1, "--speed needs a whole number, not '0x0c'"},
      {"kestrin-tool flight --speed ' 12' --glide 5 --turn 0 --fade 1", 1, "--speed needs a whole number"},
      {drive + " --weight 1e2", 1, "--weight needs a number, not '1e2'"},
      {"kestrin-tool hole --seed 0x10 --biome 1", 2, "--seed must be a whole number, not '0x10'"},
      {"kestrin-tool hole --seed +5 --biome 1", 2, "--seed must be a whole number"},
      {"kestrin-tool flight --speed -2147483648 --glide 5 --turn 0 --fade 1", 1,
       "--speed -2147483648, outside 1 to 15"},
      {"kestrin-tool flight --speed 999 --glide 99 --turn 0 --fade 1", 1, "--speed 999, outside 1 to 15"},
      {"kestrin-tool flight --speed 12 --glide 0 --turn 0 --fade 1", 1, "--glide 0, outside 1 to 7"},
      {"kestrin-tool flight --speed 12 --glide 5 --turn 2 --fade 1", 1, "--turn 2, outside -5 to 1"},
      {"kestrin-tool flight --speed 12 --glide 5 --turn 0 --fade 6", 1, "--fade 6, outside 0 to 5"},
      {drive + " --weight 99", 1, "--weight 99, outside 100 to 200"},
      {drive + " --condition 1.5", 1, "--condition 1.5, outside 0 to 1"},
      {drive + " --power-value -0.1", 1, "--power-value -0.1, outside 0 to 1"},
      {drive + " --power-attr 1000", 1, "--power-attr 1000, outside 0 to 100"},
      {drive + " --stability 9", 1, "--stability 9, outside 0.5 to 2"},
      {drive + " --wind 0,0,1000000000", 1, "--wind 1e+09, outside -50 to 50"},
      {drive + " --wind 0,0,1e9", 1, "--wind needs three numbers as x,y,z, not '0,0,1e9'"},
      {drive + " --steps 100001", 1, "--steps 100001, outside 0 to 100000"},
      {"kestrin-tool hole --seed '' --biome 1", 2, "--seed must be a whole number"},
      {"kestrin-tool hole --seed 5 --biome ''", 2, "--biome must be a whole number"},
      {"kestrin-tool hole --seed 5 --biome -1", 2, "--biome must be 0 to 7"},
      {"kestrin-tool hole --seed 5 --biome 1 --png plain.txt", 2, "--png needs a folder; plain.txt is a file"},
      {"kestrin-tool hole --seed 5 --biome 1 --threads 0", 2, "--threads must be 1 to 64"},
      {"kestrin-tool hole --seed 5 --biome 1 --threads four", 2, "--threads must be a whole number"},
      {"kestrin-tool hole --seed 5 --biome 1 --repeat 0", 2, "--repeat must be 1 to 1000"},
      {"kestrin-tool hole --seed 5 --biome 1 --repeat", 2, "--repeat needs a value"},
      {"kestrin --headless --play-hole 5 --biome -1", 2, "--biome needs 0-7 or a biome name, not '-1'"},
      {"kestrin --headless --play-hole 5 --biome ''", 2, "--biome needs 0-7 or a biome name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Outcome o = Tool(dir, c.args);
    EXPECT_EQ(o.status, c.status) << o.err;
    EXPECT_NE(o.err.find(c.said), std::string::npos) << o.err;
    // Searches for the digits without their 0x, so a message that drops the prefix is caught too.
    EXPECT_EQ(o.err.find(kKey.substr(2)), std::string::npos);
  }
  // Refused files are as they were, and no build was left half way.
  EXPECT_EQ(Read(dir / "made.mzt"), made);
  EXPECT_EQ(Read(dir / "empty.mzt"), "");
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_TRUE(Named(dir, ".building").empty());
  EXPECT_TRUE(Named(dir / "folder", ".building").empty());
}

TEST_F(ToolRefusal, CreateWithForceKeepsTheOldFileAsABackup) {
  Outcome o = Tool(dir, "kestrin-tool db create --force made.mzt");
  ASSERT_EQ(o.status, 0) << o.err;
  auto backups = Named(dir, "made.mzt.backup-");
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(Read(dir / backups[0]), made);
  EXPECT_NE(o.out.find(backups[0]), std::string::npos) << o.out;
  // Creating twice with one key is expected to give different bytes, so equal bytes would mean the
  // old file was still in place.
  EXPECT_NE(Read(dir / "made.mzt"), made);
  EXPECT_EQ(Tool(dir, "kestrin-tool db dump made.mzt").status, 0);
}

TEST_F(ToolRefusal, UpgradeReKeysAFileKeyedTheOlderWay) {
  const std::string path = (dir / "old.mzt").string();
  // The connections below are opened in the test's own process, which does not get the environment
  // Tool() sets for its child, so the folder and the key are set here first.
  kestrin::Files::SetDataFolder(dir / "xdg" / "kestrin");
  kestrin::Settings::Override("database_key", kKey);
  {
    // True asks for the older keying; the connection at the end of the test leaves it out. The
    // inner block destroys this one before the tool opens the file.
    kestrin::Connection c(path, kestrin::Connection::Mode::CreateFile, true);
    c.ExecuteAll(kestrin::UpgradeChain::BaseStatements());
    // No WHERE, so every row gets the name and the test can later look at just the first row.
    c.Execute("UPDATE Players SET Name = 'Old Friend';");
  }
  // Run before the upgrade to show that the tool already reads a file keyed the older way.
  Outcome dump = Tool(dir, "kestrin-tool db dump old.mzt");
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_NE(dump.out.find("Old Friend"), std::string::npos);
  Outcome o = Tool(dir, "kestrin-tool db upgrade old.mzt");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("re-keyed"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("-> " + kestrin::UpgradeChain::LatestVersion()), std::string::npos) << o.out;
  // Now it opens with the stretched key, as every connection of the game opens it.
  kestrin::Connection c(path);
  kestrin::Statement name(c.Handle(), "SELECT Name FROM Players;");
  ASSERT_TRUE(name.Step());
  EXPECT_EQ(name.Text(0), "Old Friend");
}

TEST_F(ToolRefusal, ABrokenSettingsFileStopsTheToolWithoutShowingItsText) {
  // Repeats 5ec2e7, so the search for that piece below also catches a message quoting only part of
  // the key.
  const std::string secret = "0x5ec2e75ec2e75ec2e75ec2e75ec2e75e";
  // The second comma is the error the message must point at: 18 characters up to the opening quote
  // of the value, 34 of key, the closing quote at 53, then commas at 54 and 55.
  std::ofstream(dir / "xdg" / "kestrin" / "settings.json") << "{\"database_key\": \"" << secret << "\",,}";
  Outcome o = Tool(dir, "kestrin-tool --data-dir xdg/kestrin db dump made.mzt");
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("xdg/kestrin/settings.json is not valid JSON (line 1, column 55)"), std::string::npos) << o.err;
  EXPECT_EQ(o.err.find("5ec2e7"), std::string::npos) << o.err;
  // made.mzt is a good database and its key is in the environment, so nothing but the settings
  // file stands in the way of a dump; empty output shows that none was begun.
  EXPECT_EQ(o.out, "");
}
