// Hole build figures: the whole build, each stage, and the floor under them all, the bare noise
// evaluations the heights need (263,169 samples x the layers a biome uses, up to five), made
// in batches as the heights make them; and the same noise one call at a time. The ratios of
// the build to the floor are printed at the end of the same run.
//
//   build-*/bench/bench_holegen --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "BenchSupport.h"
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

// One stage, with the stages before it run untimed, on range(1) threads.
void BM_Stage(benchmark::State& state) {
  HoleEngine& e = Engine();
  const int stage = static_cast<int>(state.range(0));
  e.BuildThreads = static_cast<int>(state.range(1));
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
BENCHMARK(BM_Stage)->ArgsProduct({benchmark::CreateDenseRange(0, 8, 1), {1, 4}})->Iterations(20)->Unit(benchmark::kMillisecond);

// The floor: every noise value of a height map with `layers` layers, nothing else, read as the
// heights read it (a row of each layer at a time).
const float kScales[5] = {0.0025f, 0.05f, 0.4f, 0.08f, 0.08f};
const float kOffsets[5] = {1234.5f, 8765.25f, 333.75f, 4321.5f, 999.125f};
constexpr int kSide = 513;
constexpr float kStep = 512.0f / 513.0f;

void BM_NoiseFloor(benchmark::State& state) {
  const int layers = static_cast<int>(state.range(0));
  std::vector<float> xs[5], ys(kSide), out(kSide);
  for (int k = 0; k < layers; ++k)
    for (int i = 0; i < kSide; ++i) xs[k].push_back((kOffsets[k] + kStep * static_cast<float>(i)) * kScales[k]);
  for (auto _ : state) {
    float sum = 0;
    for (int j = 0; j < kSide; ++j) {
      const float Z = kStep * static_cast<float>(j);
      for (int k = 0; k < layers; ++k) {
        std::fill(ys.begin(), ys.end(), (kOffsets[k] + Z) * kScales[k]);
        PerlinNoise(xs[k].data(), ys.data(), out.data(), kSide);
        for (float v : out) sum += v;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_NoiseFloor)->Arg(3)->Arg(5)->Iterations(20)->Unit(benchmark::kMillisecond);

// The same values one call at a time, for comparison.
void BM_NoiseOneAtATime(benchmark::State& state) {
  const int layers = static_cast<int>(state.range(0));
  for (auto _ : state) {
    float sum = 0;
    for (int j = 0; j < kSide; ++j)
      for (int i = 0; i < kSide; ++i) {
        const float X = kStep * static_cast<float>(i), Z = kStep * static_cast<float>(j);
        for (int k = 0; k < layers; ++k)
          sum += PerlinNoise((kOffsets[k] + X) * kScales[k], (kOffsets[k] + Z) * kScales[k]);
      }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_NoiseOneAtATime)->Arg(3)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto m = reporter.real;
  if (m.count("BM_BuildHole") && m.count("BM_NoiseFloor/3") && m.count("BM_NoiseFloor/5")) {
    std::printf("\nmedian build %.2f ms; noise floor 3 layers %.2f ms, 5 layers %.2f ms\n", m["BM_BuildHole"],
                m["BM_NoiseFloor/3"], m["BM_NoiseFloor/5"]);
    if (m.count("BM_NoiseOneAtATime/3"))
      std::printf("noise one call at a time, 3 layers %.2f ms: %.2f times the batch floor\n", m["BM_NoiseOneAtATime/3"],
                  m["BM_NoiseOneAtATime/3"] / m["BM_NoiseFloor/3"]);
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
