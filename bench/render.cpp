// CPU cost of a frame of a played hole's scene without a GPU: the whole frame (every
// component's update, the flight, the draw-list gathering of the null renderer) and the
// gathering alone, at rest and with a disc in flight. The ratio gather / frame says how much
// of the scene update the renderer's walk over the scene takes.
#include <benchmark/benchmark.h>

#include "holeplay/HoleManager.h"
#include "input/TripleClickMeter.h"
#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiSlider.h"
#include "scene/HoleSessionScene.h"

using namespace kestrin;

namespace {
// A frame backend that gathers what the window would draw, without drawing it.
class GatherOnly : public FrameBackend {
 public:
  void Render(World& world) override { renderer.Render(world, 1280, 720); }
  NullRenderer renderer;
};

struct ViewerScene {
  ViewerScene() {
    World::Get().Reset();
    PlayHoleOptions options;
    options.Request = HoleRequest::Generated(53235600, 0);
    RegisterPlayHoleScenes(World::Get(), options);
    World::Get().LoadSceneNow(0);
    loop = std::make_unique<FrameLoop>(World::Get(), &backend);
    for (int i = 0; i < 200 && !(HoleManager::Instantiated() && HoleManager::Instance()->WatchingFlights()); ++i)
      loop->Step(1.0 / 60.0);
    session = HoleManager::Instance();
  }
  // Back to a throw setup, then the meter's presses with the power taken at 85 %.
  void Throw() {
    if (session->CurrentHoleSceneState == HoleSceneState::ThrowResults) session->NextThrow();
    if (session->CurrentHoleSceneState != HoleSceneState::PreThrow) return;
    TripleClickMeter* meter = session->TripleClickMeter.Get();
    meter->PressThrowButton();
    meter->PressThrowButton();
    meter->Slider->SetValue(0.85f);
    meter->PressThrowButton();
    meter->PressThrowButton();
  }
  ~ViewerScene() {
    loop.reset();
    World::Get().Reset();
  }
  GatherOnly backend;
  std::unique_ptr<FrameLoop> loop;
  HoleManager* session = nullptr;
};

void BM_ViewerFrameAtRest(benchmark::State& state) {
  ViewerScene scene;
  for (auto _ : state) scene.loop->Step(1.0 / 60.0);
  state.counters["drawn"] = static_cast<double>(scene.backend.renderer.LastFrame().Opaque.size() +
                                                scene.backend.renderer.LastFrame().Transparent.size());
}

void BM_ViewerFrameInFlight(benchmark::State& state) {
  ViewerScene scene;
  int frames = 0;
  for (auto _ : state) {
    if (frames++ % 240 == 0) {
      state.PauseTiming();
      scene.Throw();
      state.ResumeTiming();
    }
    scene.loop->Step(1.0 / 60.0);
  }
}

void BM_GatherDrawList(benchmark::State& state) {
  ViewerScene scene;
  DrawList list;
  for (auto _ : state) {
    GatherDrawList(World::Get(), 1280, 720, list);
    benchmark::DoNotOptimize(list.Opaque.data());
  }
}
}  // namespace

BENCHMARK(BM_ViewerFrameAtRest)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ViewerFrameInFlight)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GatherDrawList)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
