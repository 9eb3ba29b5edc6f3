// The daily hole through the menus: the same hole on two data folders on one day, another the
// next day, and the day's first finish kept and shown.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "AppShell.h"

namespace fs = std::filesystem;
using kestrin::testing::Outcome;

namespace {
const std::string kApp = std::string(KESTRIN_BINARY_DIR) + "/app/";

class DailyHole : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kestrin-daily-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string CodeOf(const std::string& day) {
    const Outcome o = kestrin::testing::Shell(dir, kApp + "kestrin-tool code daily --date " + day);
    return nlohmann::json::parse(o.out)["code"];
  }
  // The game on `folder` with the day set, driven by `script`.
  Outcome Game(const std::string& day, const std::string& folder, const std::string& script) {
    std::ofstream(dir / "script.txt") << script;
    return kestrin::testing::Shell(dir, "KESTRIN_DAILY_DATE=" + day + " " + kApp + "kestrin --headless --data-dir " +
                                            folder + " --script script.txt");
  }
  fs::path dir;
};

const std::string kOpen =
    "wait-visible Home/PlayButton\npress Home/PlayButton\nframes 90\npress PlayMenu/DailyHoleButton\n";
}  // namespace

TEST_F(DailyHole, TheSameOnTwoFoldersOnADayAnotherTheNextAndTheFirstFinishKept) {
  const std::string today = CodeOf("2026-12-25"), tomorrow = CodeOf("2026-12-26");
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
  const int throws = nlohmann::json::parse(played.out.substr(played.out.rfind("{\"hole\"")))["throws"];
  const std::string kept = "Your first go today: " + std::to_string(throws) + (throws == 1 ? " throw" : " throws");
  const Outcome again = Game("2026-12-25", "a", kOpen + "expect DailyHolePanelCard/DailyResultText " + kept + "\nquit\n");
  EXPECT_EQ(again.status, 0) << again.err;

  const Outcome other = Game("2026-12-25", "b",
                             kOpen + "expect DailyHolePanelCard/DailyCodeText " + today +
                                 "\nexpect DailyHolePanelCard/DailyResultText Not played yet today\nquit\n");
  EXPECT_EQ(other.status, 0) << other.err;
  const Outcome next = Game("2026-12-26", "b", kOpen + "expect DailyHolePanelCard/DailyCodeText " + tomorrow + "\nquit\n");
  EXPECT_EQ(next.status, 0) << next.err;
}
