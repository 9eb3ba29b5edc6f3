// The play menu on the CPU: one whole game frame with the menu open over its built preview
// hole (every component's update, the routines and the widget draw lists), and opening the
// menu (the database reads, the bindings and the first stage of the preview build). Beside
// them a frame of the same scene with the menu closed, so the menu's own share shows; the
// ratios come from the medians of this one run and are printed at the end.
//   build/bench/bench_play_menu --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "BenchSupport.h"
#include "audio/KestrinAudio.h"
#include "menus/MenuFlowMapper.h"
#include "menus/MenuManager.h"
#include "menus/PlayMenuManager.h"
#include "options/OptionsManager.h"
#include "persistence/DataAccess.h"
#include "persistence/KestrinDatabaseManager.h"
#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/FrameLoop.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/ui/UiDrawer.h"
#include "progression/StatisticsManager.h"
#include "scene/FlightTemplates.h"
#include "scene/HoleTemplates.h"
#include "scene/MenuScreens.h"
#include "scene/PlayMenuScreens.h"

namespace fs = std::filesystem;
using namespace kestrin;

namespace {

constexpr double kFrame = 1.0 / 60;

// A fresh data folder of its own, removed afterwards, with the menu's scene in it.
struct MenuScene {
  bench::ScratchFolder folder{"playmenu"};
  PlayMenuManager* menu = nullptr;
  FrameLoop loop{World::Get()};

  MenuScene() {
    KestrinDatabaseManager::Instance()->InitializeDatabase();
    KestrinDatabaseManager::Instance()->UpdateToLatestVersion();
    OptionsManager::Instance()->Init();
    StatisticsManager::Instance()->Init();
    RegisterFlightTemplates();
    Audio::UseNull();
    World& w = World::Get();
    auto* holder = w.CreateObject("MenuManager")->AddComponent<MenuManager>();
    w.CreateObject("KestrinAudio")->AddComponent<KestrinAudio>();
    const MenuScreens screens = AddMenuScreens(w, *holder);
    AddHoleScene(w);
    menu = AddPlayMenuScreens(w, screens);
    w.FindObjectOfType<MenuFlowMapper>(true)->OpenPlayMenuPanel();
    UiDrawer::InitHeadless();
  }
  void Settle() {
    for (int i = 0; i < 400 && (menu->PreviewBuilding() || menu->LoadingHole()); ++i) loop.Step(kFrame);
    loop.Step(kFrame);
  }
  void Frame() {
    loop.Step(kFrame);
    benchmark::DoNotOptimize(UiDrawer::BuildFrame(1280, 720));
  }
};

void BM_MenuFrame(benchmark::State& state) {
  MenuScene scene;
  scene.menu->OpenPlayMenu();
  scene.Settle();
  for (auto _ : state) scene.Frame();
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_FrameMenuClosed(benchmark::State& state) {
  MenuScene scene;
  scene.menu->OpenPlayMenu();
  scene.Settle();
  scene.menu->ClosePlayMenu();
  for (auto _ : state) scene.Frame();
}
BENCHMARK(BM_FrameMenuClosed)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_OpenPlayMenu(benchmark::State& state) {
  MenuScene scene;
  scene.menu->OpenPlayMenu();
  scene.Settle();
  for (auto _ : state) {
    scene.menu->ClosePlayMenu();
    scene.menu->OpenPlayMenu();
  }
}
BENCHMARK(BM_OpenPlayMenu)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // CPU microseconds.
  std::map<std::string, double> m;
  for (const auto& [name, t] : reporter.cpu) m[name] = t * (name == "BM_OpenPlayMenu" ? 1000.0 : 1.0);
  if (m.count("BM_MenuFrame") && m.count("BM_FrameMenuClosed") && m.count("BM_OpenPlayMenu")) {
    std::printf("\nmedian CPU: menu frame %.1f us, frame with the menu closed %.1f us, opening %.0f us\n",
                m["BM_MenuFrame"], m["BM_FrameMenuClosed"], m["BM_OpenPlayMenu"]);
    std::printf("ratio menu frame / 1 ms budget:          %.3f\n", m["BM_MenuFrame"] / 1000.0);
    std::printf("ratio menu frame / frame with it closed: %.2f\n", m["BM_MenuFrame"] / m["BM_FrameMenuClosed"]);
    std::printf("ratio opening / menu frame:              %.1f\n", m["BM_OpenPlayMenu"] / m["BM_MenuFrame"]);
  }
  benchmark::Shutdown();
  return 0;
}
