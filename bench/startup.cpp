// From a fresh start to the usable play menu: the game scene boots on an empty data folder
// (the database is built from scratch), the main menu opens and its transition ends in the
// play menu. Reported beside the database's own first start, measured in the same run, and as
// a fraction of the one-second target.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "persistence/DataAccess.h"
#include "persistence/KestrinDatabaseManager.h"
#include "platform/Audio.h"
#include "platform/Files.h"
#include "BenchSupport.h"
#include "StartToPlayMenu.h"
#include "platform/Settings.h"
#include "platform/World.h"

namespace fs = std::filesystem;
using namespace kestrin;

namespace {
using bench::FreshFolder;
using bench::Seconds;
using bench::StartToPlayMenu;

double DatabaseFirstStart() {
  fs::path dir = FreshFolder("database");
  World::Get().Reset();
  auto begin = std::chrono::steady_clock::now();
  DataAccess::databasePath = KestrinDatabaseManager::DatabasePath();
  KestrinDatabaseManager::Instance()->InitializeDatabase();
  KestrinDatabaseManager::Instance()->UpdateToLatestVersion();
  double seconds = Seconds(std::chrono::steady_clock::now() - begin);
  World::Get().Reset();
  fs::remove_all(dir);
  return seconds;
}

void BM_StartToPlayMenu(benchmark::State& state) {
  Audio::UseNull();
  double start = 0, database = 0;
  int runs = 0;
  for (auto _ : state) {
    double s = StartToPlayMenu();
    if (s < 0) {
      state.SkipWithError("the play menu did not open");
      return;
    }
    start += s;
    database += DatabaseFirstStart();
    ++runs;
  }
  state.counters["start_to_play_menu_s"] = start / runs;
  state.counters["of_1s_target"] = start / runs / 1.0;
  state.counters["over_database_first_start"] = start / database;
}
BENCHMARK(BM_StartToPlayMenu)->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace

BENCHMARK_MAIN();
