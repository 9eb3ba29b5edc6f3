// What the screens tell a player who presses something that cannot work now, and how fields
// and dialogs answer: each case walks a fresh game through the widgets by a UI script, whose
// `expect` lines fail the run with the line that did not hold.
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

class ScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kestrin-screens-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
  }
  void TearDown() override { fs::remove_all(dir); }
  // Runs the game headless on a fresh data folder with the script; the exit status.
  int Run(const std::string& script, const std::string& extra = {}) {
    std::ofstream(dir / "walk.txt") << script;
    std::string command = kGame + " --headless --fixed-dt 0.0166 --frames 4000 --data-dir " + (dir / "data").string() +
                          " --script " + (dir / "walk.txt").string() + " --dump-ui " + (dir / "ui.json").string() +
                          " " + extra + " >" + (dir / "out.txt").string() + " 2>" + (dir / "err.txt").string();
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The dumped widget at `path` (whole path), or null.
  nlohmann::json Widget(const std::string& path) {
    nlohmann::json tree = nlohmann::json::parse(Read("ui.json"), nullptr, false);
    if (tree.is_array())
      for (const auto& w : tree)
        if (w["path"] == path) return w;
    return nullptr;
  }
  fs::path dir;
};

// A port where no services server listens: the sign-in fails, as with a server that is down.
const char* kNoServer = "--services 127.0.0.1:1";

TEST_F(ScreensTest, AServiceThatCannotBeReachedSaysSoOnScreen) {
  struct Case {
    const char* name;
    const char* walk;     // from the home screen to the press
    const char* message;  // the last two-second message after the press
  };
  const Case cases[] = {
      {"head to head", "press Home/PlayButton\nframes 90\npress PlayMenu/MultiplayerButton\n",
       "Head to Head cannot open: the game services cannot be reached now."},
      {"achievements", "press Home/SettingsButton\npress Settings/GameServicesButton\npress GameServices/AchievementsButton\n",
       "Achievements cannot open: the game services cannot be reached now."},
      {"leaderboards", "press Home/SettingsButton\npress Settings/GameServicesButton\npress GameServices/LeaderboardsButton\n",
       "Leaderboards cannot open: the game services cannot be reached now."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    EXPECT_EQ(Run(std::string("wait-visible Home/PlayButton\n") + c.walk +
                      "wait 5\n"
                      "expect MessagesCanvas/MessageUI/MessageUIText " + c.message + "\nquit\n",
                  kNoServer),
              0)
        << Read("err.txt");
  }
}

TEST_F(ScreensTest, WatchVideoWithNoVideoToShowSaysSoOnTheCoinsPage) {
  ASSERT_EQ(Run("wait-visible Home/PlayButton\n"
                "press Global/PlayerSummary/GetCoinsButton\n"
                "press GetCoins/WatchVideoButton\n"
                "wait 2\n"
                "expect-visible GetCoins/StatusText\n"
                "quit\n",
                kNoServer),
            0)
      << Read("err.txt");
  nlohmann::json status = Widget("PlayMenuCanvas/GetCoins/StatusText");
  ASSERT_FALSE(status.is_null());
  EXPECT_EQ(status["text"].get<std::string>().rfind("No video to watch right now.", 0), 0u) << status;
  EXPECT_EQ(Widget("PlayMenuCanvas/Global/PlayerSummary/CoinsText")["text"], "00000") << "no video, no coins";
}

TEST_F(ScreensTest, TheFirstTapOnTheNameSelectsItSoTheTypedNameReplacesTheOld) {
  EXPECT_EQ(Run("wait-visible Home/PlayButton\n"
                "press Home/PlayerButton\n"
                "expect Player/NameText Player\n"
                "press Player/EditProfileButton\n"
                "type EditPlayer/NameInput Kestrel\n"
                "expect EditPlayer/NameInput Kestrel\n"
                "press EditPlayer/SaveButton\n"
                "expect Player/NameText Kestrel\n"
                "quit\n"),
            0)
      << Read("err.txt");
}

TEST_F(ScreensTest, TheTooltipsSwitchOffersTheActionThatApplies) {
  EXPECT_EQ(Run("wait-visible Home/PlayButton\n"
                "press Home/SettingsButton\n"
                "press Settings/TooltipsButton\n"
                "expect DisableTooltips/Box/YesButton Switch Off\n"
                "press DisableTooltips/Box/YesButton\n"
                "press Settings/TooltipsButton\n"
                "expect DisableTooltips/Box/YesButton Switch On\n"
                "expect DisableTooltips/Box/Message The tooltips are off. Switch them on? Each tip shows once more.\n"
                "press DisableTooltips/Box/YesButton\n"
                "press Settings/TooltipsButton\n"
                "expect DisableTooltips/Box/YesButton Switch Off\n"
                "quit\n"),
            0)
      << Read("err.txt");
}

}  // namespace
