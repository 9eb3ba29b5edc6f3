// What the embedded game services add to a start: ServicesBoot::Start on a fresh data folder
// (the store and the local player made, the server listening) and on one that has them, beside
// the game's own start to the play menu measured in the same run, and the memory the running
// server holds (resident size before and after, from /proc/self/statm). Targets: under 50 ms
// and 10 MiB.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/Audio.h"
#include "platform/Files.h"
#include "BenchSupport.h"
#include "StartToPlayMenu.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "startup/ServicesBoot.h"

namespace fs = std::filesystem;
using namespace kestrin;

namespace {

using bench::FreshFolder;
using bench::Seconds;
using bench::StartToPlayMenu;

double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_EmbeddedServicesStart(benchmark::State& state) {
  Audio::UseNull();
  Settings::Override("services_address", "");
  double fresh = 0, again = 0, game = 0, memory = 0;
  int runs = 0;
  for (auto _ : state) {
    fs::path dir = FreshFolder("services");
    double before = ResidentMiB();
    auto begin = std::chrono::steady_clock::now();
    auto first = ServicesBoot::Start();
    fresh += Seconds(std::chrono::steady_clock::now() - begin);
    memory += ResidentMiB() - before;
    if (!first->Problem().empty()) {
      state.SkipWithError(first->Problem().c_str());
      return;
    }
    first.reset();
    begin = std::chrono::steady_clock::now();
    auto second = ServicesBoot::Start();
    again += Seconds(std::chrono::steady_clock::now() - begin);
    second.reset();
    fs::remove_all(dir);
    const double start = StartToPlayMenu();
    if (start < 0) {
      state.SkipWithError("the play menu did not open");
      return;
    }
    game += start;
    ++runs;
  }
  state.counters["first_start_ms"] = fresh / runs * 1000;
  state.counters["later_start_ms"] = again / runs * 1000;
  state.counters["first_start_of_50ms_target"] = fresh / runs / 0.050;
  state.counters["over_game_start"] = fresh / game;
  state.counters["resident_added_MiB"] = memory / runs;
  state.counters["memory_of_10MiB_target"] = memory / runs / 10.0;
}
BENCHMARK(BM_EmbeddedServicesStart)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
