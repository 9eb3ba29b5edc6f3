// A played hole drawn in a real window while the disc flies, at each graphics quality, in one
// run. Each iteration steps the game once (untimed) and then draws that very frame three times,
// at Low, Medium and High, each drawing timed with the swap, so the qualities see the same
// views. Under the software renderer (Xvfb's llvmpipe) it is the pixels that cost. At the end:
// the median drawing of each quality, Low's and Medium's share of High's, and the triangles
// and draw calls per frame of each.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_quality --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "holeplay/HoleManager.h"
#include "input/TripleClickMeter.h"
#include "platform/FrameLoop.h"
#include "platform/WindowBackend.h"
#include "platform/World.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/UiSlider.h"
#include "scene/HoleSessionScene.h"

using namespace kestrin;

namespace {
constexpr double kDt = 1.0 / 60.0;

struct Totals {
  double frames = 0, triangles = 0, drawCalls = 0, trees = 0, plainTrees = 0, grass = 0;
  int width = 0, height = 0;
};
std::map<int, Totals> totals;

// One window and one played hole for the whole run.
struct FlightScene {
  std::unique_ptr<FrameBackend> window;
  std::unique_ptr<FrameLoop> loop;
  HoleManager* session = nullptr;

  bool Open() {
    std::string error;
    window = CreateWindowBackend(WindowOptions{}, error);
    if (!window) {
      std::fprintf(stderr, "bench_quality: no window (%s); run it under xvfb-run.\n", error.c_str());
      return false;
    }
    World::Get().Reset();
    PlayHoleOptions options;
    options.Request = HoleRequest::Generated(53235600, 0);
    RegisterPlayHoleScenes(World::Get(), options);
    World::Get().LoadSceneNow(0);
    loop = std::make_unique<FrameLoop>(World::Get(), window.get());
    for (int i = 0; i < 300 && !(HoleManager::Instantiated() && HoleManager::Instance()->WatchingFlights()); ++i)
      loop->Step(kDt);
    session = HoleManager::Instance();
    return session != nullptr;
  }
  // Steps (untimed) until a disc is in the air: back to the tee's setup and the meter's presses.
  void EnsureFlight() {
    for (int guard = 0; guard < 2000 && session->CurrentHoleSceneState != HoleSceneState::Flight; ++guard) {
      // A holed disc starts again from the tee; any other from its lie.
      if (session->CurrentHoleSceneState == HoleSceneState::ThrowResults)
        session->NextThrow();
      else if (session->CurrentHoleSceneState == HoleSceneState::HoleResults)
        session->PlayHole();
      if (session->CurrentHoleSceneState == HoleSceneState::PreThrow) {
        TripleClickMeter* meter = session->TripleClickMeter.Get();
        meter->PressThrowButton();
        meter->PressThrowButton();
        meter->Slider->SetValue(0.85f);
        meter->PressThrowButton();
        meter->PressThrowButton();
      }
      loop->Step(kDt);
    }
  }
};

FlightScene& Scene() {
  static FlightScene scene;
  static const bool opened = scene.Open();
  if (!opened) std::exit(1);
  return scene;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}
std::vector<double> drawings[3];

void BM_FlightFrames(benchmark::State& state) {
  FlightScene& s = Scene();
  for (auto _ : state) {
    state.PauseTiming();
    s.EnsureFlight();
    s.loop->Step(kDt);  // the game's frame, drawn at whatever quality came last
    state.ResumeTiming();
    for (int q : {2, 0, 1}) {
      RenderSettings::SetQuality(static_cast<GraphicsQuality>(q));
      auto start = std::chrono::steady_clock::now();
      s.window->Render(World::Get());
      drawings[q].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      GlFrameStats f;
      if (!s.window->LastFrameStats(f)) continue;
      Totals& t = totals[q];
      t.frames += 1;
      t.triangles += static_cast<double>(f.triangles);
      t.drawCalls += f.drawCalls;
      t.trees += f.trees;
      t.plainTrees += f.plainTrees;
      t.grass += f.grass;
      t.width = f.width;
      t.height = f.height;
    }
  }
  for (int q = 0; q < 3; ++q) state.counters[std::string(QualityName(static_cast<GraphicsQuality>(q))) + "_ms"] =
      Median(drawings[q]);
}
BENCHMARK(BM_FlightFrames)->Iterations(30)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const char* names[3] = {"Low", "Medium", "High"};
  std::printf("\n");
  for (int q = 0; q < 3; ++q) {
    const Totals& t = totals[q];
    if (t.frames <= 0) continue;
    std::printf("%-6s scene %4d x %-4d  %8.0f triangles  %5.0f draw calls  %4.0f trees (%4.0f plain)  %5.0f grass tufts"
                " per frame\n",
                names[q], t.width, t.height, t.triangles / t.frames, t.drawCalls / t.frames, t.trees / t.frames,
                t.plainTrees / t.frames, t.grass / t.frames);
  }
  const double low = Median(drawings[0]), medium = Median(drawings[1]), high = Median(drawings[2]);
  if (high > 0) {
    std::printf("median drawing of a frame in flight at 1280 x 720 (%zu frames each): Low %.1f ms, Medium %.1f ms, "
                "High %.1f ms\n",
                drawings[2].size(), low, medium, high);
    std::printf("ratio Low / High: %.2f (target at most 0.33); Medium / High: %.2f\n", low / high, medium / high);
  }
  Scene().loop.reset();
  World::Get().Reset();
  benchmark::Shutdown();
  return 0;
}
