// CPU cost of a frame of the hole viewer's scene without a GPU: the whole frame (every
// component's update, the flight, the draw-list gathering of the null renderer) and the
// gathering alone, at rest and with a disc in flight. The ratio gather / frame says how much
// of the scene update the renderer's walk over the scene takes.
#include <benchmark/benchmark.h>

#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/render/Renderer.h"
#include "scene/VisualsViewer.h"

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
    RegisterHoleViewerScene(World::Get(), 53235600, 0);
    World::Get().LoadSceneNow(0);
    loop = std::make_unique<FrameLoop>(World::Get(), &backend);
    for (int i = 0; i < 3; ++i) loop->Step(1.0 / 60.0);
    viewer = World::Get().FindObjectOfType<HoleViewer>();
  }
  ~ViewerScene() {
    loop.reset();
    World::Get().Reset();
  }
  GatherOnly backend;
  std::unique_ptr<FrameLoop> loop;
  HoleViewer* viewer = nullptr;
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
      scene.viewer->ResetToTee();
      scene.viewer->ThrowDisc();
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
