// Round figures: a whole 18-hole practice round played headless by the bot (wall time of the
// game process and its frames), the writes of one hole's results entry, and one hole build for
// the share the round's 18 builds take. Printed against the targets at the end of the run.
//
//   build-*/bench/bench_rounds --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "equipment/DiscWear.h"
#include "holegen/HoleEngine.h"
#include "holeplay/HoleScoring.h"
#include "holeplay/RoundEngine.h"
#include "persistence/DataAccess.h"
#include "persistence/KestrinDatabaseManager.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "progression/PlayerManager.h"
#include "progression/StatisticsManager.h"
#include "scene/FlightTemplates.h"
#include "scene/HoleTemplates.h"

using namespace kestrin;
namespace fs = std::filesystem;

namespace {

fs::path Scratch(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("kestrin-bench-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string Game() { return (fs::read_symlink("/proc/self/exe").parent_path() / ".." / "app" / "kestrin").string(); }

void BM_BotRound(benchmark::State& state) {
  const fs::path dir = Scratch("round");
  long long frames = 0;
  for (auto _ : state) {
    fs::remove_all(dir / "data");
    const std::string command = Game() + " --headless --fixed-dt 0.016 --bot --round practice --course 0 --data-dir " +
                                (dir / "data").string() + " 2>/dev/null";
    FILE* out = ::popen(command.c_str(), "r");
    char line[1024];
    frames = 0;
    while (out && std::fgets(line, sizeof line, out))
      if (const char* f = std::strstr(line, "\"frames\": ")) frames += std::atoll(f + 10);
    if (!out || ::pclose(out) != 0) state.SkipWithError("the round did not complete");
  }
  state.counters["frames"] = static_cast<double>(frames);
  fs::remove_all(dir);
}
BENCHMARK(BM_BotRound)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// What entering the hole results writes: the throw's scale counter, the hole filed with the
// round's reset, the disc's wear, the result counter and the coins (the XP follows at the end
// of the frame, as in the game).
void BM_HoleResultsWrites(benchmark::State& state) {
  bench::ScratchFolder folder("results");
  KestrinDatabaseManager::Instance()->InitializeDatabase();
  KestrinDatabaseManager::Instance()->UpdateToLatestVersion();
  StatisticsManager::Instance()->Init();
  PlayerManager::Instance()->ReloadPlayer();
  DiscData disc = DataAccess::GetPlayerDiscs().front();
  RoundEngine* rounds = RoundEngine::Instance();
  rounds->CurrentThrowMode = ThrowMode::PracticeRound;
  rounds->CurrentRound.CourseId = 0;
  rounds->CurrentRound.Length = 18;
  rounds->StartRound();
  for (auto _ : state) {
    rounds->PlayHole();
    rounds->CurrentHoleResult.Throws = 3;
    StatisticsManager::Instance()->Increment("THROWS_PUTTS");
    rounds->FinishHole();
    DiscWear::WearDisc(disc);
    HoleScoring::BindCurrentHoleResultData();
  }
}
BENCHMARK(BM_HoleResultsWrites)->Iterations(20)->Unit(benchmark::kMillisecond);

// What a finished hole writes, as the hole session writes it now: one batch (one connection,
// one commit) holding the throw's counter, the result filed with the round's reset, the
// disc's wear, the result counter, the XP and the coins. On a fresh file and on one with
// `rounds` stored rounds of 18 holes, in the same run: the figure must not grow with them.
void BM_FinishedHoleWrites(benchmark::State& state) {
  bench::ScratchFolder folder("finished");
  KestrinDatabaseManager::Instance()->InitializeDatabase();
  KestrinDatabaseManager::Instance()->UpdateToLatestVersion();
  bench::FillWithPlay(KestrinDatabaseManager::DatabasePath(), static_cast<int>(state.range(0)));
  StatisticsManager::Instance()->Init();
  PlayerManager::Instance()->ReloadPlayer();
  DiscData disc = DataAccess::GetPlayerDiscs().front();
  RoundEngine* rounds = RoundEngine::Instance();
  rounds->CurrentThrowMode = ThrowMode::PracticeRound;
  rounds->CurrentRound.CourseId = 0;
  rounds->CurrentRound.Length = 1000000;  // never over
  rounds->StartRound();
  for (auto _ : state) {
    rounds->PlayHole();
    rounds->CurrentHoleResult.Throws = 3;
    DataAccess::WriteBatch batch("HoleResults");
    StatisticsManager::Instance()->Increment("THROWS_PUTTS");
    rounds->FinishHole();
    DiscWear::WearDisc(disc);
    HoleScoring::BindCurrentHoleResultData();
    batch.Commit();
  }
  state.counters["file_kB"] = static_cast<double>(fs::file_size(KestrinDatabaseManager::DatabasePath())) / 1024;
}
BENCHMARK(BM_FinishedHoleWrites)->Arg(0)->Arg(10000)->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_BuildHole(benchmark::State& state) {
  RegisterFlightTemplates();
  RegisterHoleTemplates();
  HoleEngine* engine = HoleEngine::Instance();
  for (auto _ : state) {
    World::Get().EndFrame();
    engine->BuildHole(HoleRequest::Generated(53235600, 0));
  }
}
BENCHMARK(BM_BuildHole)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& m = reporter.real;
  if (m.count("BM_BotRound") && m.count("BM_BuildHole"))
    std::printf("\nbot round %.0f ms (target 20000: %.3f of it); 18 hole builds %.0f ms, %.2f of the round\n",
                m["BM_BotRound"], m["BM_BotRound"] / 20000.0, 18 * m["BM_BuildHole"],
                18 * m["BM_BuildHole"] / m["BM_BotRound"]);
  if (m.count("BM_FinishedHoleWrites/0") && m.count("BM_FinishedHoleWrites/10000")) {
    const double fresh = m["BM_FinishedHoleWrites/0"];
    const double filled = m["BM_FinishedHoleWrites/10000"];
    std::printf("finished hole writes %.2f ms fresh, %.2f ms after 10000 rounds (target 3: %.2f of it); filled / fresh %.2f\n",
                fresh, filled, filled / 3.0, filled / fresh);
  }
  if (m.count("BM_HoleResultsWrites"))
    std::printf("hole results writes %.2f ms (target 10: %.2f of it)\n", m["BM_HoleResultsWrites"],
                m["BM_HoleResultsWrites"] / 10.0);
  benchmark::Shutdown();
  return 0;
}
