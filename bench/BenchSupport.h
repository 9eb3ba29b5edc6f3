#pragma once
// What the figure programs share: a reporter that keeps each benchmark's median (or its single
// run) so ratios come from one run, and a scratch data folder with a keyed database of its own.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "persistence/Database.h"
#include "persistence/DataAccess.h"
#include "persistence/KestrinDatabaseManager.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/World.h"

namespace kestrin::bench {

// Times in each benchmark's own unit, by "function/args" (just "function" without args).
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> real, cpu;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
      if (!median && !single) continue;
      const std::string name = r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
      real[name] = r.GetAdjustedRealTime();
      cpu[name] = r.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

// An empty data folder of the program's own under the temporary folder, set as the game's.
inline std::filesystem::path FreshFolder(const char* kind) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("kestrin-bench-" + std::to_string(::getpid()) + "-" + kind);
  fs::remove_all(dir);
  fs::create_directories(dir);
  Files::SetDataFolder(dir);
  return dir;
}

inline double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A data folder and an assets folder of the program's own, holding a database template built
// with a bench key; removed again at the end.
struct ScratchFolder {
  std::filesystem::path dir;
  explicit ScratchFolder(const std::string& name) {
    namespace fs = std::filesystem;
    // The packaged tables of the build this bench belongs to.
    const fs::path packaged = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "assets";
    dir = fs::temp_directory_path() / ("kestrin-bench-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    fs::create_directories(dir / "assets");
    // Every content table but the settings, which the bench sets itself.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(packaged, ec))
      if (entry.path().extension() == ".json" && entry.path().filename() != "settings.json")
        fs::copy_file(entry.path(), dir / "assets" / entry.path().filename(), ec);
    Files::SetDataFolder(dir / "data");
    Files::SetAssetsFolder(dir / "assets");
    Settings::Override("database_key", "0x0f1e2d3c4b5a69788796a5b4c3d2e1f0");
    World::Get().Reset();
    DataAccess::databasePath = KestrinDatabaseManager::DatabasePath();
    KestrinDatabaseManager::BuildDatabase((dir / "assets" / "pwk.mzt").string());
  }
  ~ScratchFolder() {
    World::Get().Reset();
    std::filesystem::remove_all(dir);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
};

// A file after `rounds` rounds of 18 holes each, and a bag of a few hundred discs.
inline void FillWithPlay(const std::string& path, int rounds) {
  Connection c(path);
  const std::string n = std::to_string(rounds);
  InTransaction(c, [&] {
    c.Execute("WITH RECURSIVE r(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM r WHERE n + 1 < " + n +
              ") INSERT INTO [Rounds] ([RoundId], [CourseId], [RoundStatus], [RoundScore]) SELECT 1000 + n, 1, 2, n % "
              "9 - 4 FROM r WHERE " +
              n + " > 0;");
    c.Execute("WITH RECURSIVE r(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM r WHERE n + 1 < " + n +
              "), h(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM h WHERE k < 18) INSERT INTO [HoleResults] "
              "([HoleResultId], [RoundId], [HoleNumber], [Throws]) "
              "SELECT 1000 + n * 18 + k, 1000 + n, k, 2 + (n + k) % 4 FROM r, h WHERE " +
              n + " > 0;");
    c.Execute(
        "WITH RECURSIVE d(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM d WHERE n < 299) INSERT INTO "
        "[PlayerDiscs] ([PlayerDiscId], [PlayerId], [DiscId], [PlayerBagId]) SELECT 1000 + n, 1, n % 40 + 1, 1 FROM "
        "d;");
  });
}

}  // namespace kestrin::bench
