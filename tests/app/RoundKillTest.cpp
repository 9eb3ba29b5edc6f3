// A practice round played by the bot and killed at random moments, restarted each time with
// the same command: the round still ends with one result per hole, its score their sum, a
// hole is only ever taken up with throws that were made on it, and the XP, coins and every
// statistic are exactly what the stored results earned (a throw's writes and a finished
// hole's writes each land whole).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AppShell.h"
#include "holeplay/HoleScoring.h"
#include "persistence/DataAccess.h"
#include "persistence/Database.h"

namespace kestrin::testing {
namespace {

const std::string kGame = std::string(KESTRIN_BINARY_DIR) + "/app/kestrin";

struct Attempt {
  bool killed = false;
  int status = -1;
  std::vector<nlohmann::json> lines;
};

// Starts the round; kills it after `wait` (or lets it finish when `wait` is zero).
Attempt PlayRound(const std::filesystem::path& data, const std::filesystem::path& out, std::chrono::milliseconds wait) {
  pid_t pid = ::fork();
  if (pid == 0) {
    FILE* f = std::freopen(out.c_str(), "w", stdout);
    (void)f;
    std::freopen("/dev/null", "w", stderr);
    ::execl(kGame.c_str(), kGame.c_str(), "--headless", "--fixed-dt", "0.016", "--bot", "--round", "practice",
            "--course", "0", "--data-dir", data.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  Attempt run;
  int status = 0;
  if (wait.count() > 0) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < deadline && ::waitpid(pid, &status, WNOHANG) == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (::waitpid(pid, &status, WNOHANG) == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      run.killed = true;
    }
  } else {
    ::waitpid(pid, &status, 0);
  }
  if (!run.killed) run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream in(ReadText(out));
  for (std::string line; std::getline(in, line);) {
    // A kill can cut the last line short.
    auto parsed = nlohmann::json::parse(line, nullptr, false);
    if (!parsed.is_discarded()) run.lines.push_back(parsed);
  }
  return run;
}

TEST(RoundKill, ARoundKilledAtRandomStillEndsWholeAndNeverResumesAtAnotherHolesLie) {
  const auto dir = std::filesystem::temp_directory_path() / ("kestrin-round-kill-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto data = dir / "data";

  std::mt19937 random(20261223);
  std::uniform_int_distribution<int> waitMs(40, 260);
  std::set<int> opened;  // holes a run has opened so far
  int kills = 0;
  bool finished = false;
  for (int attempt = 0; attempt < 400 && !finished; ++attempt) {
    // At least 30 kills, then the round may run to its end.
    const bool kill = kills < 30 || attempt % 4 != 3;
    Attempt run = PlayRound(data, dir / "out.txt", std::chrono::milliseconds(kill ? waitMs(random) : 0));
    kills += run.killed;
    for (const auto& line : run.lines) {
      if (!line.contains("open")) continue;
      const int hole = line["open"];
      if (line["restored_throws"].get<int>() > 0) {
        EXPECT_TRUE(opened.count(hole)) << "hole " << hole << " was taken up with throws no run made on it";
      }
      opened.insert(hole);
    }
    if (!run.killed) {
      ASSERT_EQ(run.status, 0) << "a run that was not killed ends well";
      finished = std::any_of(run.lines.begin(), run.lines.end(), [](const auto& l) { return l.contains("round"); });
    }
  }
  ASSERT_TRUE(finished) << "the round never came to its end";
  EXPECT_GE(kills, 30);

  // The database: one finished round of course 0 with one result per hole, scored by their sum.
  DataAccess::databasePath = (data / "pwk.mzt").string();
  Connection c(DataAccess::databasePath);
  Statement rounds(c.Handle(), "SELECT RoundId, RoundScore, RoundStatus FROM [Rounds] WHERE RoundId <> -1;");
  ASSERT_TRUE(rounds.Step());
  const int roundId = rounds.Int(0), score = rounds.Int(1), status = rounds.Int(2);
  EXPECT_FALSE(rounds.Step()) << "one round only";
  EXPECT_EQ(status, 1);
  Statement results(c.Handle(), "SELECT HoleNumber, Throws FROM [HoleResults] WHERE RoundId = ?1;");
  results.Bind(1, roundId);
  std::map<int, int> holes;
  int sum = 0;
  while (results.Step()) {
    EXPECT_EQ(holes.count(results.Int(0)), 0u) << "hole " << results.Int(0) << " filed twice";
    holes[results.Int(0)] = results.Int(1);
    sum += results.Int(1);
  }
  EXPECT_EQ(holes.size(), 18u);
  EXPECT_EQ(score, sum);

  // What the results earned, against a fresh start of the same game.
  const auto fresh = dir / "fresh";
  ASSERT_EQ(Shell(dir, kGame + " --headless --frames 3 --data-dir " + fresh.string()).status, 0);
  auto player = [](const std::filesystem::path& file) {
    Connection db(file.string());
    Statement p(db.Handle(), "SELECT XP, Money FROM [Players] WHERE PlayerId = 1;");
    EXPECT_TRUE(p.Step());
    return std::pair{p.Int64(0), p.Int64(1)};
  };
  auto statistics = [](const std::filesystem::path& file) {
    Connection db(file.string());
    Statement s(db.Handle(), "SELECT StatisticsName, StatisticsValue FROM [Statistics];");
    std::map<std::string, long long> values;
    while (s.Step()) values[s.Text(0)] = std::stoll(s.Text(1));
    return values;
  };
  const auto [xp0, coins0] = player(fresh / "pwk.mzt");
  std::map<std::string, long long> due = statistics(fresh / "pwk.mzt");
  long long xp = xp0, coins = coins0;
  for (const auto& [hole, throws] : holes) {
    const HoleReward reward = HoleScoring::RewardFor(throws, 1, 1);  // course 0 from the white tee, white basket
    xp += reward.XP;
    coins += reward.Coins;
    ++due[HoleScoring::RowFor(throws).StatisticName];
  }
  const auto [xpStored, coinsStored] = player(data / "pwk.mzt");
  EXPECT_EQ(xpStored, xp) << "XP lost or granted twice";
  EXPECT_EQ(coinsStored, coins) << "coins lost or granted twice";
  std::map<std::string, long long> stored = statistics(data / "pwk.mzt");
  for (const char* name : {"HOLERESULT_ACES", "HOLERESULT_BIRDIES", "HOLERESULT_PARS", "HOLERESULT_BOGEYS",
                           "HOLERESULT_DOUBLEBOGEYS", "HOLERESULT_MORE", "VIDEOS_WATCHED"})
    EXPECT_EQ(stored[name], due[name]) << name;
  // Every throw and every water penalty of the stored results, counted once.
  const long long thrown =
      stored["THROWS_DRIVES"] + stored["THROWS_APPROACHES"] + stored["THROWS_PUTTS"] + stored["THROWS_OB"];
  const long long before =
      due["THROWS_DRIVES"] + due["THROWS_APPROACHES"] + due["THROWS_PUTTS"] + due["THROWS_OB"];
  EXPECT_EQ(thrown - before, sum) << "throws counted twice or lost";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kestrin::testing
