// A fresh player's first hole, played by hand through the widgets as a new player would: the
// throw tips show one by one on the first throw setups, and the hole results say what the
// hole earned. Headless, fixed step, a fresh data folder per run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "AppShell.h"

namespace kestrin::testing {
namespace {

namespace fs = std::filesystem;

const std::string kGame = std::string(KESTRIN_BINARY_DIR) + "/app/kestrin";

// Home, the play menu, a quick-play hole by typed seed, on to its throw setup.
const std::string kToTheTee =
    "wait-visible Home/PlayButton\n"
    "press Home/PlayButton\n"
    "frames 90\n"
    "press BiomeButton/ManualSeedButton\n"
    "type ManualSeedPanelCard/ManualSeedInput 12345\n"
    "press ManualSeedPanelCard/SetSeedButton\n"
    "frames 90\n"
    "press PlayMenu/PlayButton\n"
    "wait-visible PreThrowPanel/OpenPreThrowMenu 30\n";

// A meter throw: arm, start the marker, power near the top, then let the accuracy phase run
// out, which lands on the mark.
const std::string kMeterThrow =
    "press TripleClickUI/ThrowButton\n"
    "press TripleClickUI/ThrowButton\n"
    "wait 0.58\n"
    "press TripleClickUI/ThrowButton\n";

class FirstHoleByHand : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kestrin-first-hole-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }
  // One start on a fresh data folder; the widget tree as the game ended.
  nlohmann::json Run(const std::string& name, const std::string& script) {
    std::ofstream(dir / (name + ".txt")) << script;
    const fs::path data = dir / (name + "-data");
    Outcome o = Shell(dir, kGame + " --headless --fixed-dt 0.0166 --frames 40000 --data-dir '" + data.string() +
                               "' --script '" + (dir / (name + ".txt")).string() + "' --dump-ui '" +
                               (dir / (name + ".json")).string() + "'");
    EXPECT_EQ(o.status, 0) << name << ": " << o.err;
    std::ifstream in(dir / (name + ".json"));
    return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
  }
  static const nlohmann::json* Widget(const nlohmann::json& dump, const std::string& tail) {
    for (const auto& w : dump)
      if (w.contains("path")) {
        const std::string path = w["path"];
        if (path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0) return &w;
      }
    return nullptr;
  }
  fs::path dir;
};

TEST_F(FirstHoleByHand, TheMeterTipShowsOnTheFirstThrowSetup) {
  const nlohmann::json dump = Run("tee", kToTheTee + "quit\n");
  const nlohmann::json* tip = Widget(dump, "/TooltipPanelPowerMeter/Title");
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE((*tip)["visible"].get<bool>()) << "no tip on a fresh player's first throw setup";
  EXPECT_EQ((*tip)["text"], "The meter");
  const nlohmann::json* close = Widget(dump, "/TooltipPanelPowerMeter/CloseTooltipPowerMeter");
  ASSERT_NE(close, nullptr);
  EXPECT_TRUE((*close)["interactable"].get<bool>());
}

TEST_F(FirstHoleByHand, TipsInTurnThenTheResultsSayWhatTheHoleEarned) {
  // Seed 12345 from the white tee: a drive, an approach, a second approach and a putt.
  const std::string script =
      kToTheTee + "expect-visible TooltipPanelPowerMeter\n" + "press TooltipPanelPowerMeter/CloseTooltipPowerMeter\n" +
      kMeterThrow + "wait-visible ThrowResultsPanel/NextThrow 30\n" + "press ThrowResultsPanel/NextThrow\n" +
      "wait-visible PreThrowPanel/OpenPreThrowMenu 30\n" + "expect-visible TooltipPanelThrowSettings\n" +
      "press TooltipPanelThrowSettings/CloseTooltipThrowSettings\n" + kMeterThrow +
      "wait-visible ThrowResultsPanel/NextThrow 30\n" + "press ThrowResultsPanel/NextThrow\n" +
      "wait-visible PreThrowPanel/OpenPreThrowMenu 30\n" + "expect-visible TooltipPanelSliders\n" +
      "press TooltipPanelSliders/CloseTooltipSliders\n" + kMeterThrow + "wait-visible ThrowResultsPanel/NextThrow 30\n" +
      "press ThrowResultsPanel/NextThrow\n" + "wait-visible PreThrowPanel/OpenPreThrowMenu 30\n" + kMeterThrow +
      "wait-visible HoleResultsPanel/LoadNextHole 30\n" + "wait 1\n" + "quit\n";
  const nlohmann::json dump = Run("hole", script);

  // All three tips were closed once: none is left standing.
  for (const char* tip : {"/TooltipPanelPowerMeter", "/TooltipPanelThrowSettings", "/TooltipPanelSliders"}) {
    const nlohmann::json* w = Widget(dump, tip);
    ASSERT_NE(w, nullptr) << tip;
    EXPECT_FALSE((*w)["visible"].get<bool>()) << tip;
  }
  const nlohmann::json* name = Widget(dump, "HoleResultsPanel/HoleResultsText");
  const nlohmann::json* xp = Widget(dump, "HoleResultsPanel/HoleXPText");
  const nlohmann::json* coins = Widget(dump, "HoleResultsPanel/HoleCoinsText");
  ASSERT_TRUE(name && xp && coins);
  EXPECT_EQ((*name)["text"], "Bogey");
  EXPECT_TRUE((*xp)["visible"].get<bool>());
  EXPECT_EQ((*xp)["text"], "+3 XP");
  EXPECT_EQ((*coins)["text"], "+0 coins");
  // The hole's own summary carries the grant: 3 XP of the 24 that level 1 needs, no coins.
  const nlohmann::json* money = Widget(dump, "HolePlayerSummary/CoinsText");
  ASSERT_NE(money, nullptr);
  EXPECT_TRUE((*money)["visible"].get<bool>());
  EXPECT_EQ((*money)["text"], "00000");
  // The header's round score counts the finished hole: one over par.
  const nlohmann::json* score = Widget(dump, "RoundInfo/RoundScoreText");
  ASSERT_NE(score, nullptr);
  EXPECT_EQ((*score)["text"], "+1");
}

}  // namespace
}  // namespace kestrin::testing
