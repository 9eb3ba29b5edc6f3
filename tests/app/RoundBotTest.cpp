// Whole rounds played by the bot without the menus: the result and score lines, a stored round
// (of a fixed course or a course code) cut short and taken up by the next run at its hole and
// lie, and quick play.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "AppShell.h"
#include "holegen/HoleCode.h"
#include "holeplay/HoleScoring.h"

namespace kestrin::testing {
namespace {

const std::string kGame = std::string(KESTRIN_BINARY_DIR) + "/app/kestrin";

std::vector<nlohmann::json> Lines(const std::string& out) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

// The lines of one kind: "throw", "hole" (the bot's), "name" (a hole's result), "round", "quit".
std::vector<nlohmann::json> Of(const std::vector<nlohmann::json>& lines, const char* key) {
  std::vector<nlohmann::json> found;
  for (const auto& l : lines)
    if (l.contains(key)) found.push_back(l);
  return found;
}

class RoundBot : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("kestrin-round-bot-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  Outcome Play(const std::string& args) {
    return Shell(dir, kGame + " --headless --fixed-dt 0.016 --bot --data-dir " + (dir / "data").string() + " " + args);
  }
  std::filesystem::path dir;
};

// Rounds stored as they go: a fixed course and a course from a code (5 holes of their own
// biomes and lengths, typed in lower case with blanks), each whole, then cut and taken up.
TEST_F(RoundBot, AStoredRoundCutShortIsTakenUpWhereItStood) {
  CourseCode code;
  code.Name = "Five Of Mine";
  for (int n = 0; n < 5; ++n)
    code.Holes.push_back({7919 * n + 13, (3 * n) % 8, n % 2 ? TeeLength::Blue : TeeLength::White,
                          n == 3 ? BasketLength::Red : BasketLength::White});
  std::string typed;
  for (char c : code.Text()) typed += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  struct Case {
    std::string round;
    int holes;
  };
  for (const Case& c : {Case{"--round practice --course 1", 18}, Case{"--round course --course-code '" + typed.substr(0, 7) + " " + typed.substr(7) + "'", 5}}) {
    SCOPED_TRACE(c.round);
    std::filesystem::remove_all(dir / "data");
    Outcome whole = Play(c.round);
    ASSERT_EQ(whole.status, 0) << whole.err;
    auto wholeLines = Lines(whole.out);
    auto results = Of(wholeLines, "name");
    ASSERT_EQ(results.size(), static_cast<size_t>(c.holes));
    int total = 0;
    for (size_t i = 0; i < results.size(); ++i) {
      EXPECT_EQ(results[i]["hole_number"], static_cast<int>(i) + 1);
      total += results[i]["throws"].get<int>();
    }
    auto round = Of(wholeLines, "round");
    ASSERT_EQ(round.size(), 1u);
    EXPECT_EQ(round[0]["score"], total);
    EXPECT_EQ(round[0]["par"], 3 * c.holes);
    auto opened = Of(wholeLines, "open");
    if (c.holes == 5) {
      // Each hole is the code's, built at its own lengths, and rewarded as its lengths earn.
      EXPECT_EQ(round[0]["code"], code.Text());
      ASSERT_EQ(opened.size(), 5u);
      for (size_t i = 0; i < opened.size(); ++i) {
        EXPECT_EQ(opened[i]["code"], code.Holes[i].Text());
        const HoleReward reward = HoleScoring::RewardFor(results[i]["throws"], static_cast<int>(code.Holes[i].Tee),
                                                         static_cast<int>(code.Holes[i].Basket));
        EXPECT_EQ(results[i]["xp"], reward.XP) << "hole " << i + 1;
        EXPECT_EQ(results[i]["coins"], reward.Coins) << "hole " << i + 1;
      }
    }
    std::filesystem::remove_all(dir / "data");

    // The same round in two runs: cut after 7 throws, then taken up.
    Outcome first = Play(c.round + " --quit-after-throws 7");
    ASSERT_EQ(first.status, 0) << first.err;
    auto firstLines = Lines(first.out);
    ASSERT_EQ(Of(firstLines, "quit").size(), 1u);
    EXPECT_TRUE(Of(firstLines, "round").empty());
    Outcome second = Play(c.round);
    ASSERT_EQ(second.status, 0) << second.err;
    auto secondLines = Lines(second.out);

    auto before = Of(firstLines, "name"), after = Of(secondLines, "name");
    ASSERT_EQ(before.size() + after.size(), static_cast<size_t>(c.holes)) << "every hole is played once over the two runs";
    EXPECT_EQ(after.front()["hole_number"], static_cast<int>(before.size()) + 1);
    for (size_t i = 0; i < after.size(); ++i)
      EXPECT_EQ(after[i]["throws"], results[before.size() + i]["throws"]) << "hole " << after[i]["hole_number"];
    // The resumed hole's first throw leaves from where the first run's last throw came to rest.
    auto lastThrow = Of(firstLines, "throw").back();
    auto resumedThrow = Of(secondLines, "throw").front();
    const double dx = resumedThrow["start"][0].get<double>() - lastThrow["rest"][0].get<double>();
    const double dz = resumedThrow["start"][2].get<double>() - lastThrow["rest"][2].get<double>();
    EXPECT_LT(dx * dx + dz * dz, 2.0 * 2.0) << "the thrower stands at the stored lie";
    EXPECT_EQ(Of(secondLines, "round").at(0)["score"], total);
    if (c.holes == 5) {
      EXPECT_EQ(Of(secondLines, "open").front()["code"], opened[before.size()]["code"]) << "taken up on its own hole";
      // Another course cannot start over the stored one.
      Outcome other = Play(c.round + " --quit-after-throws 1");
      ASSERT_EQ(other.status, 0) << other.err;
      EXPECT_EQ(Play("--round practice --course 1").status, 2) << "a code round is in progress";
    }
  }
}

TEST_F(RoundBot, QuickPlayHolesRepeatForASeedAndScoreAsOneRound) {
  // Each run wears the bag's discs, so each starts from a fresh folder of its own.
  Outcome a = Play("--round quick --holes 2 --bot-seed 5");
  std::filesystem::remove_all(dir / "data");
  Outcome b = Play("--round quick --holes 2 --bot-seed 5");
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.out, b.out) << "the same command gives the same lines";
  auto lines = Lines(a.out);
  auto results = Of(lines, "name");
  ASSERT_EQ(results.size(), 2u);
  auto round = Of(lines, "round").at(0);
  EXPECT_EQ(round["round"], "quick");
  EXPECT_EQ(round["par"], 6);
  EXPECT_EQ(round["score"], results[0]["throws"].get<int>() + results[1]["throws"].get<int>());

  EXPECT_EQ(Play("--round quick").status, 2) << "quick play needs --holes";
  EXPECT_EQ(Play("--round practice").status, 2) << "a practice round needs --course";
  EXPECT_EQ(Play("--round practice --course 99").status, 2) << "no such course";
  EXPECT_EQ(Play("--round course").status, 2) << "a course round needs --course-code";
  EXPECT_EQ(Play("--round course --course-code 10001-14JAW").status, 2) << "a hole code is no course code";
  EXPECT_EQ(Play("--round practice --course 1 --course-code H29AHVPJVH0A1MPWSBK000114JB000000FGP").status, 2);
}

}  // namespace
}  // namespace kestrin::testing
