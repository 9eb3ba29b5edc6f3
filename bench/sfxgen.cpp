// How fast the build's synthesiser renders the game's sounds, as a ratio to the sound's own
// length: 100 means a second of sound takes 10 ms to make.
#include <benchmark/benchmark.h>

#include "Sounds.h"

namespace {

void Render(benchmark::State& state, const std::vector<sfx::Sound>& sounds) {
  const sfx::Sound& sound = sounds.at(static_cast<size_t>(state.range(0)));
  double seconds = 0;
  for (auto _ : state) {
    sfx::Stereo mix = sound.render();
    seconds = static_cast<double>(mix.Frames()) / sfx::kRate;
    benchmark::DoNotOptimize(mix.L.data());
  }
  state.SetLabel(sound.name);
  // Seconds of sound made per second of work (single thread).
  state.counters["sound_per_cpu"] =
      benchmark::Counter(seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Effect(benchmark::State& state) { Render(state, sfx::Effects()); }
void BM_MusicLoop(benchmark::State& state) { Render(state, sfx::MusicLoops()); }

}  // namespace

BENCHMARK(BM_Effect)->DenseRange(0, 11)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_MusicLoop)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
