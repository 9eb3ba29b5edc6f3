/*
 * Runs the built game as a child process with a UI script and judges it by exit status, captured
 * stderr and a JSON dump of the widgets. Each case has its own temporary folder for the script,
 * the game's data and the output, so results can be read only once the run has returned. A walk
 * through the menus must exit 0, while a script line that fails or a script that cannot be read
 * must exit 1 with the reason on stderr.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {
const std::string kGame = std::string(KESTRIN_BINARY_DIR) + "/app/kestrin";

class ScriptOptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep cases that run at the same time apart.
    dir = fs::temp_directory_path() / ("kestrin-script-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Runs the game headless on a fresh data folder with the script; the exit status.
  int Run(const std::string& script, const std::string& extra = {}) {
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the game starts.
    std::ofstream(dir / "walk.txt") << script;
    // The paths go to the shell unquoted, so the temporary folder's path must hold no spaces.
    std::string command = kGame + " --headless --fixed-dt 0.0166 --frames 3000 --data-dir " + (dir / "data").string() +
                          " --script " + (dir / "walk.txt").string() + " " + extra + " >" + (dir / "out.txt").string() +
                          " 2>" + (dir / "err.txt").string();
    int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code, so it has to be unpacked; -1 matches
    // no status expected here.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // A file that cannot be opened reads as an empty string.
  std::string Read(const std::string& name) {
    std::ifstream in(dir / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir;
};

TEST_F(ScriptOptionTest, AWalkFromBootThroughTheMainMenuIntoThePlayMenuPanelsExitsZero) {
  EXPECT_EQ(Run("# the start-up lands on the play menu's home screen after the main menu's transition\n"
                "wait-visible Home/PlayButton\n"
                "expect-visible Global/PlayerSummary\n"
                "press Home/PlayerButton\n"
                "expect Player/AverageThrowsText 0.00\n"
                "press Player/AttributesButton\n"
                "expect-visible Attributes/Power/BuyButton\n"
                "press Attributes/BackButton\n"
                "press Player/StatisticsButton\n"
                "expect Stats/HolesPlayedText 0\n"
                "press Stats/BackButton\n"
                "press Player/BackButton\n"
                "press Home/SettingsButton\n"
                "press Settings/AudioButton\n"
                "press Audio/BackButton\n"
                "press Settings/BackButton\n"
                "press Home/BackButton\n"
                "# the main menu stays until its Play, then back through its transition\n"
                "wait 1\n"
                "press MainMenu/PlayButton\n"
                "wait-visible Home/PlayButton\n"
                "quit\n",
                "--dump-ui " + (dir / "ui.json").string()),
            0)
      << Read("err.txt");
  // A missing or malformed dump throws here, which fails the case.
  nlohmann::json tree = nlohmann::json::parse(Read("ui.json"));
  bool play = false, options = false;
  for (const auto& w : tree) {
    play |= w["path"] == "PlayMenuCanvas/Home/PlayButton" && w["visible"] == true && w["kind"] == "button";
    // The button must be in the dump but hidden; if it were absent, the flag would stay false.
    options |= w["path"] == "MainMenuCanvas/Options/AudioButton" && w["visible"] == false;
  }
  EXPECT_TRUE(play);
  EXPECT_TRUE(options);
}

TEST_F(ScriptOptionTest, AnUnknownPathOrAFailedExpectExitsOneWithTheMessage) {
  struct Case {
    const char* line;
    const char* message;
  };
  // The tried line follows the wait-visible line, hence walk.txt:2 in the first message.
  for (const Case& c : {Case{"press Home/NoSuchButton", "walk.txt:2: no widget is named Home/NoSuchButton"},
                        Case{"expect-visible Player/AverageThrowsText", "is not visible"},
                        Case{"expect Home/PlayButton Quit", "reads 'Play', not 'Quit'"}}) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Run(std::string("wait-visible Home/PlayButton\n") + c.line + "\nquit\n"), 1);
    EXPECT_NE(Read("err.txt").find(c.message), std::string::npos) << Read("err.txt");
  }
}

TEST_F(ScriptOptionTest, AScriptThatCannotBeReadOrAScreenshotWithoutAWindowExitsOne) {
  // Run always writes walk.txt, so a missing script needs a command of its own.
  int status = std::system((kGame + " --headless --data-dir " + (dir / "data").string() + " --script " +
                            (dir / "missing.txt").string() + " 2>" + (dir / "err.txt").string())
                               .c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
  EXPECT_NE(Read("err.txt").find("cannot read the script"), std::string::npos);
  // The script has no quit, so the refused screenshot itself must end the run with 1.
  EXPECT_EQ(Run("wait-visible Home/PlayButton\nscreenshot " + (dir / "shot.png").string() + "\n"), 1);
  EXPECT_NE(Read("err.txt").find("screenshot needs a window"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "shot.png"));
}

}  // namespace
