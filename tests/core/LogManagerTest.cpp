/*
 * Checks the session log by reading the real file back from disk after each action. Every test
 * gets its own empty data folder and a reset World, so the first LogManager::Instance() call
 * creates the manager, which writes the header. Lines then arrive either through LogMessage or
 * through Log::Exception, which the manager picks up once it exists. The data folder therefore has
 * to be chosen before the first Instance() call.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "core/LogManager.h"
#include "platform/Files.h"

using namespace kestrin;
namespace fs = std::filesystem;

namespace {
// Opens the file anew on each call, so the result is what has reached the disk, not what a writer
// still buffers. A file that can't be opened gives an empty list.
std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class LogManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's folders.
    dir = fs::temp_directory_path() / ("kestrin-log-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    Files::SetDataFolder(dir);
    World::Get().Reset();
  }
  void TearDown() override {
    World::Get().Reset();
    // Gives the owner full rights again so that the folder can be removed. This call throws when
    // the folder is missing, so a test has to leave the folder in place when it ends.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir);
  }
  fs::path LogFile() const { return dir / "kestrin_session_log.txt"; }
  fs::path dir;
};
const std::regex kTime("\\d\\d:\\d\\d:\\d\\d");
}  // namespace

TEST_F(LogManagerTest, FreshLogHoldsOneHeaderLine) {
  LogManager* log = LogManager::Instance();
  ASSERT_NE(log, nullptr);
  EXPECT_TRUE(log->Initialized);
  EXPECT_EQ(log->LogFilePath, dir.string() + "/kestrin_session_log.txt");
  auto lines = Lines(LogFile());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(std::regex_match(lines[0], std::regex("Session Log: \\d\\d:\\d\\d:\\d\\d")));
}

TEST_F(LogManagerTest, LinesAreTimeColonMessageInCallOrderAndTheFileIsCompleteAfterEach) {
  LogManager* log = LogManager::Instance();
  log->LogMessage("first");
  // Read while the manager is still alive: header plus one message makes 2 lines only if the
  // message was written out at once.
  EXPECT_EQ(Lines(LogFile()).size(), 2u);
  log->LogMessage("second");
  auto lines = Lines(LogFile());
  ASSERT_EQ(lines.size(), 3u);
  std::smatch m;
  ASSERT_TRUE(std::regex_match(lines[1], m, std::regex("(\\d\\d:\\d\\d:\\d\\d): first")));
  ASSERT_TRUE(std::regex_match(lines[2], std::regex("\\d\\d:\\d\\d:\\d\\d: second")));
}

TEST_F(LogManagerTest, EngineExceptionsBecomeMessageThenStackTraceOtherKindsAreIgnored) {
  LogManager::Instance();
  Log::Warning("just a warning");
  Log::Error("an error");
  try {
    throw Error("disc lost");
  } catch (const std::exception& e) {
    Log::Exception(e);
  }
  std::ifstream in(LogFile());
  std::stringstream all;
  all << in.rdbuf();
  std::string text = all.str();
  EXPECT_EQ(text.find("just a warning"), std::string::npos);
  EXPECT_EQ(text.find("an error"), std::string::npos);
  auto message = text.find(": disc lost\n");
  ASSERT_NE(message, std::string::npos);
  // The searched text ": disc lost\n" is 12 characters long, so this search starts on the
  // following line. The colons inside a time have no space after them, so the first ": " found is
  // the one that ends the next time stamp.
  auto trace = text.find(": ", message + 12);
  ASSERT_NE(trace, std::string::npos);
  EXPECT_NE(text.find("at ", trace), std::string::npos);
}

TEST_F(LogManagerTest, UnwritableLogNeverThrowsAndRecovers) {
  LogManager* log = LogManager::Instance();
  fs::remove(LogFile());
  fs::create_directory(LogFile());  // a folder where the file should be: every open fails
  EXPECT_NO_THROW(log->LogMessage("lost line"));
  EXPECT_NO_THROW(log->ResetSessionLog());
  try {
    throw Error("while the disk is full");
  } catch (const std::exception& e) {
    EXPECT_NO_THROW(Log::Exception(e));
  }
  // The folder is empty, so a plain remove is enough to free the path for a file.
  fs::remove(LogFile());
  // Once the file can be written again, lines arrive again.
  Log::Exception(std::runtime_error("back again"));
  auto lines = Lines(LogFile());
  // The first line is the new exception, not a header or "lost line": the file is made again
  // without a header, and what failed to be written earlier is not caught up.
  ASSERT_GE(lines.size(), 2u) << "message, then its stack trace";
  EXPECT_TRUE(std::regex_match(lines[0], std::regex("\\d\\d:\\d\\d:\\d\\d: back again")));
  EXPECT_TRUE(std::regex_match(lines[1], std::regex("\\d\\d:\\d\\d:\\d\\d:   at .*")));
}

TEST_F(LogManagerTest, EachStartEmptiesTheLogOfTheRunBefore) {
  struct Case {
    const char* name;
    bool earlierProgram;  // the old log was left by another run of the game, not this one
  };
  for (const Case& c : {Case{"second start in this run", false}, Case{"log of an earlier run", true}}) {
    SCOPED_TRACE(c.name);
    World::Get().Reset();
    // The cases share one fixture, so each has to clear the files of the case before it.
    fs::remove_all(dir);
    if (c.earlierProgram) {
      // The folder was just removed and an ofstream creates no parent folders, so the data folder
      // is asked for before the old log is written.
      Files::DataFolder();
      std::ofstream(LogFile()) << "Session Log: 07:00:00\n07:00:01: from the earlier run\n";
    } else {
      LogManager::Instance()->LogMessage("from the earlier run");
      ASSERT_EQ(Lines(LogFile()).size(), 2u);
      World::Get().Reset();
    }
    // Makes sure that the next Instance() call is a real start; a manager still alive would simply
    // be returned and would leave the log alone.
    ASSERT_FALSE(LogManager::Instantiated());
    ASSERT_NE(LogManager::Instance(), nullptr);
    auto lines = Lines(LogFile());
    ASSERT_EQ(lines.size(), 1u) << "only the new header";
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("Session Log: \\d\\d:\\d\\d:\\d\\d")));
  }
}

TEST_F(LogManagerTest, WithNoDataFolderNoLogIsKept) {
  Files::UseNoDataFolder();
  LogManager* log = LogManager::Instance();
  ASSERT_NE(log, nullptr);
  EXPECT_TRUE(log->LogFilePath.empty());
  log->LogMessage("kept nowhere");
  LogManager::Write("kept nowhere either");
  // Names the folder again without creating it, so the check below still sees whether the earlier
  // calls made anything. The DataFolder call at the end then restores the folder for TearDown.
  Files::SetDataFolder(dir);
  EXPECT_FALSE(fs::exists(dir)) << "nothing made where the folder would be";
  Files::DataFolder();
}
