// Hole build figures: the whole build in every biome on 1, 2, 4 and 8 threads, each stage on 1
// and 4, and the floor under them all, the bare noise evaluations the heights need (263,169
// samples x the layers a biome uses, up to five), made in batches as the heights make them on
// one thread; and the same noise one call at a time. The ratios of the builds to the floor and
// the speed-up of each thread count are printed at the end of the same run.
//
//   build/bench/bench_holegen --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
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

// A stored course seed of each biome (the golden holes').
constexpr int kBiomeSeeds[8] = {53235600, 885252928, 399685760, 93550304, 568503232, 1219147056, 434348736, 2014594};
const char* const kBiomeNames[8] = {"WoodedHills", "Wasteland", "Glacier",    "Tropics",
                                    "Pines",       "Swampland", "Rainforest", "Desert"};

// range(0) the biome, range(1) the threads.
void BM_BuildHole(benchmark::State& state) {
  HoleEngine& e = Engine();
  const int biome = static_cast<int>(state.range(0));
  e.BuildThreads = static_cast<int>(state.range(1));
  state.SetLabel(kBiomeNames[biome]);
  for (auto _ : state) {
    World::Get().EndFrame();  // reclaims the last build's tee, basket and collider pools
    e.BuildHole(HoleRequest::Generated(kBiomeSeeds[biome], biome));
    benchmark::DoNotOptimize(e.htmap.data());
  }
}
BENCHMARK(BM_BuildHole)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 7, 1), {1, 2, 4, 8}})
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// Starting a hole before its first stage: the last hole's objects go and the collider pools are
// made ready; range(0) the biome of the last hole, range(1) the biome of this one.
void BM_StartHole(benchmark::State& state) {
  HoleEngine& e = Engine();
  const int last = static_cast<int>(state.range(0)), next = static_cast<int>(state.range(1));
  e.BuildThreads = 1;
  for (auto _ : state) {
    state.PauseTiming();
    World::Get().EndFrame();
    e.Init(HoleRequest::Generated(kBiomeSeeds[last], last));
    World::Get().EndFrame();
    state.ResumeTiming();
    e.Init(HoleRequest::Generated(kBiomeSeeds[next], next));
    World::Get().EndFrame();
  }
}
BENCHMARK(BM_StartHole)->Args({0, 0})->Args({0, 4})->Iterations(20)->Unit(benchmark::kMillisecond);

// One stage, with the stages before it run untimed, on range(1) threads (1, 4 and 8: how far
// each stage scales).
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
BENCHMARK(BM_Stage)->ArgsProduct({benchmark::CreateDenseRange(0, 8, 1), {1, 4, 8}})->Iterations(20)->Unit(benchmark::kMillisecond);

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

// The same values as the heights now make them: rows over columns made once.
void BM_NoiseRows(benchmark::State& state) {
  const int layers = static_cast<int>(state.range(0));
  std::vector<float> xs[5], out(kSide);
  std::vector<PerlinNoiseColumns> columns;
  for (int k = 0; k < layers; ++k) {
    for (int i = 0; i < kSide; ++i) xs[k].push_back((kOffsets[k] + kStep * static_cast<float>(i)) * kScales[k]);
    columns.emplace_back(xs[k].data(), xs[k].size());
  }
  for (auto _ : state) {
    float sum = 0;
    PerlinNoiseColumns::RowCache cache[5];
    for (int j = 0; j < kSide; ++j) {
      const float Z = kStep * static_cast<float>(j);
      for (int k = 0; k < layers; ++k) {
        columns[k].Row((kOffsets[k] + Z) * kScales[k], out.data(), cache[k]);
        for (float v : out) sum += v;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_NoiseRows)->Arg(3)->Iterations(20)->Unit(benchmark::kMillisecond);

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
  if (m.count("BM_NoiseFloor/3") && m.count("BM_NoiseFloor/5")) {
    const double floor3 = m["BM_NoiseFloor/3"], floor5 = m["BM_NoiseFloor/5"];
    std::printf("\nnoise floor (one thread): 3 layers %.2f ms, 5 layers %.2f ms\n", floor3, floor5);
    if (m.count("BM_NoiseRows/3"))
      std::printf("noise in rows over shared columns (as the heights make it), 3 layers %.2f ms: %.2f of the floor\n",
                  m["BM_NoiseRows/3"], m["BM_NoiseRows/3"] / floor3);
    if (m.count("BM_NoiseOneAtATime/3"))
      std::printf("noise one call at a time, 3 layers %.2f ms: %.2f times the batch floor\n", m["BM_NoiseOneAtATime/3"],
                  m["BM_NoiseOneAtATime/3"] / floor3);
    std::printf("\n%-11s %28s %28s %28s %28s\n", "biome", "1 thread: ms, x floor3", "2: ms, x floor3, speed-up",
                "4: ms, x floor3, speed-up", "8: ms, x floor3, speed-up");
    for (int b = 0; b < 8; ++b) {
      const std::string base = "BM_BuildHole/" + std::to_string(b) + "/";
      if (!m.count(base + "1")) continue;
      const double one = m[base + "1"];
      std::printf("%-11s %10.2f %8.2f %8s", kBiomeNames[b], one, one / floor3, "");
      for (int t : {2, 4, 8})
        if (m.count(base + std::to_string(t))) {
          const double ms = m[base + std::to_string(t)];
          std::printf(" %10.2f %8.2f %8.2f", ms, ms / floor3, one / ms);
        }
      std::printf("\n");
    }
    std::printf("(targets: 1 thread under 20 ms, 4 threads under 8 ms; x floor3 is the build over the 3-layer floor)\n");
  } else {
    std::printf("\n(run with --benchmark_repetitions=N to get the medians and ratios)\n");
  }
  World::Get().Reset();
  benchmark::Shutdown();
  return 0;
}
