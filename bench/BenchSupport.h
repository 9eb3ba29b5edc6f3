#pragma once
// What the figure programs share: a reporter that keeps each benchmark's median (or its single
// run) so ratios come from one run, and a scratch data folder with a keyed database of its own.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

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

// A data folder and an assets folder of the program's own, holding a database template built
// with a bench key; removed again at the end.
struct ScratchFolder {
  std::filesystem::path dir;
  explicit ScratchFolder(const std::string& name) {
    namespace fs = std::filesystem;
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
  ~ScratchFolder() {
    World::Get().Reset();
    std::filesystem::remove_all(dir);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
};

}  // namespace kestrin::bench
