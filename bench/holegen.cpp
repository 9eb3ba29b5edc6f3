// Hole build figures: the whole build, each stage, and the floor under them all, the bare noise
// evaluations the heights need (263,169 samples x the layers a biome uses, up to five). The
// ratios of the build to the floor are printed at the end of the same run.
//
//   build-*/bench/bench_holegen --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "holegen/HoleEngine.h"
#include "platform/Files.h"
#include "platform/Noise.h"
#include "platform/World.h"
#include "scene/FlightTemplates.h"
#include "scene/HoleTemplates.h"

using namespace kestrin;

namespace {
constexpr int kSeed = 53235600;

HoleEngine& Engine() {
  static HoleEngine* engine = [] {
    RegisterFlightTemplates();
    RegisterHoleTemplates();
    return HoleEngine::Instance();
  }();
  return *engine;
}

void BM_BuildHole(benchmark::State& state) {
  HoleEngine& e = Engine();
  for (auto _ : state) {
    World::Get().EndFrame();  // reclaims the last build's tee, basket and collider pools
    e.BuildHole(HoleRequest::Generated(kSeed, 0));
    benchmark::DoNotOptimize(e.htmap.data());
  }
}
BENCHMARK(BM_BuildHole)->Iterations(20)->Unit(benchmark::kMillisecond);

// One stage, with the stages before it run untimed.
void BM_Stage(benchmark::State& state) {
  HoleEngine& e = Engine();
  const int stage = static_cast<int>(state.range(0));
  state.SetLabel(HoleEngine::BuildStageName(stage));
  for (auto _ : state) {
    state.PauseTiming();
    World::Get().EndFrame();
    e.Init(HoleRequest::Generated(kSeed, 0));
    for (int i = 0; i < stage; ++i) e.BuildStep();
    state.ResumeTiming();
    e.BuildStep();
  }
}
BENCHMARK(BM_Stage)->DenseRange(0, 8)->Iterations(20)->Unit(benchmark::kMillisecond);

// The floor: every noise value of a height map with `layers` layers, nothing else.
void BM_NoiseFloor(benchmark::State& state) {
  const int layers = static_cast<int>(state.range(0));
  const float scales[5] = {0.0025f, 0.05f, 0.4f, 0.08f, 0.08f};
  const float offsets[5] = {1234.5f, 8765.25f, 333.75f, 4321.5f, 999.125f};
  for (auto _ : state) {
    float sum = 0;
    const float step = 512.0f / 513.0f;
    for (int j = 0; j < 513; ++j)
      for (int i = 0; i < 513; ++i) {
        const float X = step * static_cast<float>(i), Z = step * static_cast<float>(j);
        for (int k = 0; k < layers; ++k) sum += PerlinNoise((offsets[k] + X) * scales[k], (offsets[k] + Z) * scales[k]);
      }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_NoiseFloor)->Arg(3)->Arg(5)->Iterations(20)->Unit(benchmark::kMillisecond);

// Keeps the medians so the ratios come from this one run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> medians;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        medians[r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args)] =
            r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto m = reporter.medians;
  if (m.count("BM_BuildHole") && m.count("BM_NoiseFloor/3") && m.count("BM_NoiseFloor/5")) {
    std::printf("\nmedian build %.2f ms; noise floor 3 layers %.2f ms, 5 layers %.2f ms\n", m["BM_BuildHole"],
                m["BM_NoiseFloor/3"], m["BM_NoiseFloor/5"]);
    std::printf("ratio build / floor (3 layers, what Wooded Hills needs): %.2f\n",
                m["BM_BuildHole"] / m["BM_NoiseFloor/3"]);
    std::printf("ratio build / floor (5 layers, the most a biome needs):  %.2f\n",
                m["BM_BuildHole"] / m["BM_NoiseFloor/5"]);
  } else {
    std::printf("\n(run with --benchmark_repetitions=N to get the medians and ratios)\n");
  }
  World::Get().Reset();
  benchmark::Shutdown();
  return 0;
}
