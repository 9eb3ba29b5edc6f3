// CPU cost of a headless frame of the hole session in each state, against the same scene's
// frame with the session closed (the hole, the dresser and the engine alone). The ratios say
// what each state adds; the rebuild counter says whether the predicted line was rebuilt.
#include <benchmark/benchmark.h>

#include "holeplay/HoleManager.h"
#include "input/TripleClickMeter.h"
#include "platform/FrameLoop.h"
#include "platform/World.h"
#include "platform/ui/UiSlider.h"
#include "scene/HoleSessionScene.h"

using namespace kestrin;

namespace {
constexpr double kDt = 0.016;

struct PlayedHole {
  PlayedHole() {
    World::Get().Reset();
    PlayHoleOptions options;
    options.Request = HoleRequest::Generated(53235600, 0);
    RegisterPlayHoleScenes(World::Get(), options);
    World::Get().LoadSceneNow(0);
    loop = std::make_unique<FrameLoop>(World::Get());
    for (int i = 0; i < 300 && !(HoleManager::Instantiated() && HoleManager::Instance()->WatchingFlights()); ++i)
      loop->Step(kDt);
    session = HoleManager::Instance();
    loop->Step(kDt);
  }
  ~PlayedHole() {
    loop.reset();
    World::Get().Reset();
  }
  TripleClickMeter& Meter() { return *session->TripleClickMeter; }
  // From the throw setup: the meter armed and its marker running.
  void StartMeter() {
    Meter().PressThrowButton();
    Meter().PressThrowButton();
  }
  // The presses of a whole throw at 85 % power.
  void Throw() {
    if (session->CurrentHoleSceneState == HoleSceneState::ThrowResults) session->NextThrow();
    loop->Step(kDt);
    StartMeter();
    Meter().Slider->SetValue(0.85f);
    Meter().PressThrowButton();
    Meter().PressThrowButton();
  }
  void Until(HoleSceneState s) {
    for (int i = 0; i < 4000 && session->CurrentHoleSceneState != s; ++i) loop->Step(kDt);
  }
  std::unique_ptr<FrameLoop> loop;
  HoleManager* session = nullptr;
};

void BM_SessionClosed(benchmark::State& state) {
  PlayedHole hole;
  hole.session->CloseHole();
  for (auto _ : state) hole.loop->Step(kDt);
}

void BM_PreThrowWithPreview(benchmark::State& state) {
  PlayedHole hole;
  const int before = hole.session->PreviewRebuilds();
  for (auto _ : state) hole.loop->Step(kDt);
  state.counters["line_rebuilds"] = hole.session->PreviewRebuilds() - before;
}

void BM_ThrowInputMeterRunning(benchmark::State& state) {
  PlayedHole hole;
  hole.StartMeter();
  for (auto _ : state) hole.loop->Step(kDt);  // an unpressed marker re-arms and runs again
}

void BM_Flight(benchmark::State& state) {
  PlayedHole hole;
  hole.Throw();
  for (auto _ : state) {
    if (hole.session->CurrentHoleSceneState != HoleSceneState::Flight) {
      state.PauseTiming();
      // A holed throw starts again from the tee; any other from its lie.
      if (hole.session->CurrentHoleSceneState != HoleSceneState::ThrowResults) hole.session->PlayHole();
      hole.Throw();
      state.ResumeTiming();
    }
    hole.loop->Step(kDt);
  }
}

void BM_ThrowResults(benchmark::State& state) {
  PlayedHole hole;
  hole.Throw();
  hole.Until(HoleSceneState::ThrowResults);
  for (auto _ : state) hole.loop->Step(kDt);
}

// Prints each state's frame over the closed session's frame, from this one run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.aggregate_name.empty() || r.aggregate_name == "median")
        cpu[r.run_name.function_name] = r.GetAdjustedCPUTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double base = cpu["BM_SessionClosed"];
    for (const auto& [name, t] : cpu)
      if (base > 0) std::printf("%-28s %8.1f us  %5.2f x the closed session's frame\n", name.c_str(), t, t / base);
  }
  std::map<std::string, double> cpu;
};
}  // namespace

BENCHMARK(BM_SessionClosed)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_PreThrowWithPreview)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_ThrowInputMeterRunning)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Flight)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_ThrowResults)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
