/*
 * Starts the built game through the shell and judges it by its exit status and, for the full boot,
 * by the session log it leaves in a data folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {
const std::string kGame = std::string(KESTRIN_BINARY_DIR) + "/app/kestrin";

// Gives -1 when the command did not exit normally, a value that matches none of the statuses
// expected here.
int RunGame(const std::string& args) {
  int status = std::system((kGame + " " + args + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Read(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(Boot, HeadlessRunBootsThroughTheStartRoutineAndWritesTheSessionLog) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("kestrin-boot-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  ASSERT_EQ(RunGame("--headless --frames 10 --fixed-dt 0.0166 --data-dir " + dir.string()), 0);
  std::string log = Read(dir / "kestrin_session_log.txt");
  // Searching backwards from position 0 can match only at the very start, so this is a test for
  // the prefix.
  EXPECT_EQ(log.rfind("Session Log: ", 0), 0u);
  EXPECT_NE(log.find("KestrinCore: Initializing Disc Golf Kestrin."), std::string::npos);
  fs::remove_all(dir);
}

TEST(Boot, BadCommandLinesExitWithStatusTwo) {
  // In order: an unknown option, a missing value, a word for a number, a negative step and a
  // fractional count.
  for (const char* args : {"--no-such-option", "--frames", "--frames ten", "--fixed-dt -1", "--frames 1.5"})
    EXPECT_EQ(RunGame(std::string("--headless ") + args), 2) << args;
  EXPECT_EQ(RunGame("--help"), 0);
}

// Without KESTRIN_ASSETS_DIR (as a player starts it) the game finds the build tree's assets from
// where it lies, also while its start-up texts are made, before main.
TEST(Boot, StartsWithoutTheAssetsVariable) {
  EXPECT_EQ(RunGame("--help"), 0);
  // env -u removes the variable for this one child and leaves the test's own environment alone.
  const int status = std::system(("env -u KESTRIN_ASSETS_DIR " + kGame + " --help >/dev/null 2>&1").c_str());
  ASSERT_TRUE(WIFEXITED(status)) << "the game died on a signal";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
