// Speed of the database layer: one DataAccess read and one write (each opens, keys, runs one
// statement and closes), a fresh database and the full upgrade chain; beside them the cost of
// one connection keyed the slow way (the key text as SQLCipher's passphrase), for the ratio.
// Then what the integrity check (quick_check) adds to the start-up inspection of a file with
// years of play in it; the ratios are printed at the end of the same run.
//   bench_persistence --benchmark_repetitions=15 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "BenchSupport.h"
#include "persistence/DataAccess.h"
#include "persistence/Database.h"
#include "persistence/DatabaseKey.h"
#include "persistence/KestrinDatabaseManager.h"
#include "persistence/UpgradeChain.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/World.h"

namespace fs = std::filesystem;
using namespace kestrin;

namespace {

struct Folder : bench::ScratchFolder {
  explicit Folder(const char* name) : ScratchFolder(name) {}
  void Start() {
    KestrinDatabaseManager::Instance()->InitializeDatabase();
    KestrinDatabaseManager::Instance()->UpdateToLatestVersion();
  }
};

void Read(benchmark::State& state) {
  Folder folder("read");
  folder.Start();
  for (auto _ : state) benchmark::DoNotOptimize(DataAccess::GetPlayerData());
}
BENCHMARK(Read)->Name("GetPlayerData")->Unit(benchmark::kMillisecond);

void Write(benchmark::State& state) {
  Folder folder("write");
  folder.Start();
  int n = 0;
  for (auto _ : state) DataAccess::SaveStatistic("THROWS_DRIVES", std::to_string(++n));
}
BENCHMARK(Write)->Name("SaveStatistic")->Unit(benchmark::kMillisecond);

void FreshDatabase(benchmark::State& state) {
  Folder folder("fresh");
  for (auto _ : state) {
    fs::remove(KestrinDatabaseManager::DatabasePath());
    folder.Start();
  }
}
BENCHMARK(FreshDatabase)->Name("FreshDatabase(copy+reset+upgrade)")->Unit(benchmark::kMillisecond);

void FullUpgrade(benchmark::State& state) {
  Folder folder("upgrade");
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(KestrinDatabaseManager::DatabasePath());
    {
      Connection c(KestrinDatabaseManager::DatabasePath(), Connection::Mode::CreateFile);
      c.ExecuteAll(UpgradeChain::BaseStatements());
    }
    state.ResumeTiming();
    KestrinDatabaseManager::Instance()->UpdateToLatestVersion();
  }
}
BENCHMARK(FullUpgrade)->Name("UpgradeFrom0.2.0e")->Unit(benchmark::kMillisecond);

// The same read with the key text handed to SQLCipher as a passphrase: what every operation
// would cost with the library's own key derivation.
void PassphraseRead(benchmark::State& state) {
  Folder folder("passphrase");
  std::string path = KestrinDatabaseManager::DatabasePath();
  {
    Connection c(path, Connection::Mode::CreateFile, true);
    c.ExecuteAll(UpgradeChain::BaseStatements());
  }
  for (auto _ : state) {
    Connection c(path, Connection::Mode::ExistingFile, true);
    Statement s(c.Handle(), "SELECT Name FROM Players WHERE PlayerId = 1;");
    benchmark::DoNotOptimize(s.Step());
  }
}
BENCHMARK(PassphraseRead)->Name("PassphraseKeyedRead")->Unit(benchmark::kMillisecond);

// The once-per-process stretch of the key setting.
void KeyDerivation(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(DatabaseKey::Derive("0x0f1e2d3c4b5a69788796a5b4c3d2e1f0"));
}
BENCHMARK(KeyDerivation)->Unit(benchmark::kMillisecond);

struct PlayedFolder : Folder {
  explicit PlayedFolder(benchmark::State& state) : Folder("played") {
    Start();
    bench::FillWithPlay(KestrinDatabaseManager::DatabasePath(), static_cast<int>(state.range(0)));
    state.counters["file_kB"] = static_cast<double>(fs::file_size(KestrinDatabaseManager::DatabasePath())) / 1024;
  }
};

// What the inspection did before the check: open with the key and count the tables.
void InspectOpenOnly(benchmark::State& state) {
  PlayedFolder folder(state);
  std::string path = KestrinDatabaseManager::DatabasePath();
  for (auto _ : state) {
    Connection c(path);
    benchmark::DoNotOptimize(c.TableCount());
  }
}
BENCHMARK(InspectOpenOnly)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The inspection of every start: open, count the tables, quick_check.
void InspectWithCheck(benchmark::State& state) {
  PlayedFolder folder(state);
  std::string path = KestrinDatabaseManager::DatabasePath();
  for (auto _ : state) benchmark::DoNotOptimize(KestrinDatabaseManager::Inspect(path));
}
BENCHMARK(InspectWithCheck)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The database part of a start on a file at the latest version: inspection and upgrade check.
void StartOnPlayedFile(benchmark::State& state) {
  PlayedFolder folder(state);
  for (auto _ : state) folder.Start();
}
BENCHMARK(StartOnPlayedFile)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& t = reporter.real;
  for (const char* rounds : {"0", "1000", "10000"}) {
    std::string open = std::string("InspectOpenOnly/") + rounds, check = std::string("InspectWithCheck/") + rounds,
                start = std::string("StartOnPlayedFile/") + rounds;
    if (!t.count(open) || !t.count(check) || !t.count(start)) continue;
    std::printf("%6s rounds: the check adds %.2f ms; inspection with / without check %.2f; check / whole start %.2f\n",
                rounds, t[check] - t[open], t[check] / t[open], (t[check] - t[open]) / t[start]);
  }
  benchmark::Shutdown();
  return 0;
}
