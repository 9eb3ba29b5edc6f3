// Speed of the database layer: one DataAccess read and one write (each opens, keys, runs one
// statement and closes), a fresh database and the full upgrade chain; beside them the cost of
// one connection keyed the slow way (the key text as SQLCipher's passphrase), for the ratio.
//   bench_persistence --benchmark_repetitions=15 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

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

struct Folder {
  fs::path dir;
  explicit Folder(const char* name) {
    dir = fs::temp_directory_path() / ("kestrin-bench-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    fs::create_directories(dir / "assets");
    Files::SetDataFolder(dir / "data");
    Files::SetAssetsFolder(dir / "assets");
    Settings::Override("database_key", "0x0f1e2d3c4b5a69788796a5b4c3d2e1f0");
    World::Get().Reset();
    DataAccess::databasePath = KestrinDatabaseManager::DatabasePath();
    KestrinDatabaseManager::BuildDatabase((dir / "assets" / "pwk.mzt").string());
  }
  ~Folder() {
    World::Get().Reset();
    fs::remove_all(dir);
  }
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

}  // namespace

BENCHMARK_MAIN();
