// The short effects: menu blips, the meter tick, the throw, the course's chains, ground,
// leaves and basket, and the rewards.
#include <cmath>

#include "Sounds.h"

namespace sfx {

namespace {

using kestrin::Random;

size_t At(double seconds) { return Samples(seconds); }

// Reverb, a clean tail and a common loudness.
Stereo Finish(Stereo mix, float room, float wet, float peak = 0.8f) {
  if (wet > 0) Reverb(mix, room, 0.45f, wet);
  mix.TrimTail(0.002f, 0.04);
  mix.Normalize(peak);
  return mix;
}

// A soft, slightly hollow tone (odd harmonics) for the menu blips.
Mono Blip(double hz, double tau, float brightness) {
  Mono out(Samples(tau * 6));
  for (size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    out[i] = Sine(hz * t) + brightness * 0.3f * Sine(3 * hz * t) + brightness * 0.1f * Sine(5 * hz * t);
  }
  Decay(out, tau, 0.003);
  return out;
}

// One chain link striking another: a few inharmonic partials that die fast.
Mono Link(Random& rng, double low, double high) {
  double hz = low + (high - low) * rng.NextDouble();
  return Metal(hz, {1, 1.47 + 0.05 * rng.NextDouble(), 2.09, 2.56 + 0.1 * rng.NextDouble(), 3.9},
               {1, 0.7f, 0.5f, 0.35f, 0.2f}, 0.035 + 0.05 * rng.NextDouble(), 0.3);
}

// Many link strikes, densest at first, as the chains swing and settle.
void Rattle(Stereo& mix, Random& rng, double start, double spread, int strikes, float level) {
  for (int i = 0; i < strikes; ++i) {
    double t = start - std::log(1 - 0.999 * rng.NextDouble()) * spread;
    bool heavy = rng.NextDouble() < 0.25;
    Mono link = heavy ? Link(rng, 900, 1500) : Link(rng, 1900, 3400);
    float fade = static_cast<float>(std::exp(-(t - start) / (spread * 2.5)));
    mix.Add(link, At(t), level * fade * static_cast<float>(0.4 + 0.6 * rng.NextDouble()),
            static_cast<float>(rng.NextDouble() * 1.2 - 0.6));
  }
}

Stereo MenuClick() {
  Stereo mix(At(0.25), false);
  Random rng(11);
  Mono tick = Metal(1750, {1, 2.02, 3.1}, {1, 0.35f, 0.12f}, 0.012, 0.08);
  Mono grain = Noise(At(0.01), rng);
  Filter(grain, FilterKind::BandPass, 5000.0f, 1.2f);
  Decay(grain, 0.002, 0.0005);
  mix.Add(tick, 0, 1.0f, 0);
  mix.Add(grain, 0, 0.25f, 0);
  return Finish(mix, 0.3f, 0.12f, 0.6f);
}

Stereo BlipSelect() {
  // Upwards, a fifth: yes.
  Stereo mix(At(0.7), false);
  mix.Add(Blip(MidiToHz(81), 0.06, 1), 0, 0.8f, -0.1f);
  mix.Add(Blip(MidiToHz(88), 0.11, 1), At(0.075), 1.0f, 0.1f);
  return Finish(mix, 0.4f, 0.18f, 0.6f);
}

Stereo BlipClick() {
  // Downwards, darker: no.
  Stereo mix(At(0.7), false);
  mix.Add(Blip(MidiToHz(76), 0.06, 0.5f), 0, 0.9f, 0.1f);
  mix.Add(Blip(MidiToHz(71), 0.1, 0.4f), At(0.085), 1.0f, -0.1f);
  return Finish(mix, 0.4f, 0.15f, 0.6f);
}

Stereo MeterClick() {
  // A small woodblock.
  Stereo mix(At(0.2), false);
  mix.Add(Metal(1150, {1, 2.57, 4.1}, {1, 0.4f, 0.15f}, 0.025, 0.12), 0, 1, 0);
  return Finish(mix, 0.3f, 0.1f, 0.6f);
}

Stereo Throw() {
  // Air past the disc: a band of noise that rises and falls in pitch as it passes.
  Stereo mix(At(0.8), false);
  Random rng(23);
  for (int layer = 0; layer < 2; ++layer) {
    Mono air = Noise(At(0.55), rng);
    std::vector<float> cutoff(air.size());
    for (size_t i = 0; i < air.size(); ++i) {
      double x = static_cast<double>(i) / air.size();
      cutoff[i] = static_cast<float>(600 + 2600 * std::sin(kPi * std::pow(x, 0.7)) + 300 * layer);
    }
    Filter(air, FilterKind::BandPass, cutoff, 1.6f);
    Mono env(air.size());
    for (size_t i = 0; i < env.size(); ++i) {
      double x = static_cast<double>(i) / env.size();
      env[i] = static_cast<float>(std::pow(std::sin(kPi * std::pow(x, 0.6)), 2));
    }
    Apply(air, env);
    mix.Add(air, At(0.02 * layer), 1.0f, layer ? 0.5f : -0.5f);
  }
  return Finish(mix, 0.5f, 0.12f, 0.7f);
}

Stereo Chains() {
  Stereo mix(At(2.2), false);
  Random rng(5);
  // The disc slams in: a tight cluster first, then the rattle.
  Rattle(mix, rng, 0.0, 0.03, 14, 1.0f);
  Rattle(mix, rng, 0.03, 0.28, 70, 0.7f);
  // The disc dropping into the tray.
  Mono tray = Metal(520, {1, 2.4, 3.9, 5.6}, {0.6f, 0.4f, 0.25f, 0.15f}, 0.25, 0.8);
  mix.Add(tray, At(0.32), 0.35f, 0.1f);
  return Finish(mix, 0.6f, 0.2f, 0.85f);
}

Stereo Thud() {
  // A disc landing on turf: a low bump and a short scuff of soil.
  Stereo mix(At(0.6), false);
  Random rng(3);
  Mono body(At(0.35));
  double phase = 0;
  for (size_t i = 0; i < body.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    phase += (52 + 70 * std::exp(-t / 0.025)) / kRate;
    body[i] = Sine(phase) + 0.3f * Sine(phase * 2.3);
  }
  Decay(body, 0.07, 0.001);
  Mono soil = Noise(At(0.2), rng);
  Filter(soil, FilterKind::LowPass, 700.0f, 0.7f);
  Decay(soil, 0.035, 0.001);
  mix.Add(body, 0, 1.0f, 0);
  mix.Add(soil, 0, 0.8f, 0.05f);
  return Finish(mix, 0.3f, 0.06f, 0.85f);
}

Stereo Leaves() {
  // Through the canopy: grains of rustle and a twig or two.
  Stereo mix(At(1.2), false);
  Random rng(17);
  for (int i = 0; i < 40; ++i) {
    double t = -std::log(1 - 0.99 * rng.NextDouble()) * 0.16;
    Mono grain = Noise(At(0.02 + 0.06 * rng.NextDouble()), rng);
    Filter(grain, FilterKind::BandPass, static_cast<float>(2200 + 4000 * rng.NextDouble()), 0.9f);
    Apply(grain, Envelope(grain.size() / 2, 0.006, 0.01, 0.8f, static_cast<double>(grain.size()) / 2 / kRate));
    float fade = static_cast<float>(std::exp(-t / 0.35));
    mix.Add(grain, At(t), fade * static_cast<float>(0.5 + 0.5 * rng.NextDouble()),
            static_cast<float>(rng.NextDouble() - 0.5));
  }
  for (int i = 0; i < 3; ++i) {
    Mono twig = Noise(At(0.015), rng);
    Filter(twig, FilterKind::BandPass, static_cast<float>(1400 + 900 * rng.NextDouble()), 3.0f);
    Decay(twig, 0.004, 0.0005);
    mix.Add(twig, At(0.02 + 0.15 * rng.NextDouble()), 0.8f, static_cast<float>(rng.NextDouble() - 0.5));
  }
  return Finish(mix, 0.5f, 0.1f, 0.75f);
}

Stereo BasketHit() {
  // The disc strikes the steel: a clang with a sharp edge and the chains answering.
  Stereo mix(At(2.0), false);
  Random rng(29);
  mix.Add(Metal(392, {1, 2.32, 4.25, 6.63, 9.38}, {1, 0.6f, 0.45f, 0.3f, 0.18f}, 0.45, 1.6), 0, 1.0f, 0);
  Mono edge = Noise(At(0.01), rng);
  Filter(edge, FilterKind::BandPass, 5200.0f, 1.5f);
  Decay(edge, 0.003, 0.0003);
  mix.Add(edge, 0, 0.6f, 0);
  Rattle(mix, rng, 0.02, 0.2, 16, 0.25f);
  return Finish(mix, 0.55f, 0.18f, 0.85f);
}

Stereo ChaChing() {
  // The drawer's clack-clack, then the bell.
  Stereo mix(At(2.2), false);
  Random rng(31);
  for (double t : {0.0, 0.045}) {
    Mono clack = Noise(At(0.03), rng);
    Filter(clack, FilterKind::BandPass, 1800.0f, 1.0f);
    Decay(clack, 0.008, 0.0005);
    mix.Add(clack, At(t), 0.7f, 0);
    mix.Add(Metal(900, {1, 1.9, 3.3}, {1, 0.5f, 0.3f}, 0.02, 0.1), At(t), 0.25f, 0);
  }
  for (auto [note, pan] : {std::pair{88, -0.3f}, {92, 0.0f}, {95, 0.3f}})
    mix.Add(Bell(MidiToHz(note), 1.6, 2.2, 3.5, 0.55), At(0.12), 0.45f, pan);
  Rattle(mix, rng, 0.12, 0.12, 10, 0.15f);
  return Finish(mix, 0.6f, 0.2f, 0.85f);
}

Stereo LevelUp() {
  // A rising major arpeggio that lands on a shimmering chord.
  Stereo mix(At(3.2), false);
  Random rng(37);
  const int notes[] = {72, 76, 79, 84, 88};
  for (int i = 0; i < 5; ++i) {
    double t = 0.08 * i;
    float pan = -0.4f + 0.2f * i;
    mix.Add(Bell(MidiToHz(notes[i]), 0.9, 1.6, 2.0, 0.3), At(t), 0.5f, pan);
    mix.Add(Pluck(MidiToHz(notes[i] - 12), 0.8, 0.7f, rng), At(t), 0.3f, -pan);
  }
  for (int note : {84, 88, 91, 96}) {
    mix.Add(Bell(MidiToHz(note), 2.2, 1.2, 1.0, 0.6), At(0.42), 0.3f, 0);
    mix.Add(PadVoice(MidiToHz(note - 12), 0.5, 0.05, 0.9), At(0.42), 0.12f, 0);
  }
  return Finish(mix, 0.75f, 0.3f, 0.85f);
}

Stereo GainCoins() {
  // Two quick coin pings, the second a fourth higher.
  Stereo mix(At(1.0), false);
  mix.Add(Bell(MidiToHz(83), 0.5, 1.8, 1.41, 0.12), 0, 0.7f, -0.1f);
  mix.Add(Bell(MidiToHz(88), 0.8, 1.8, 1.41, 0.22), At(0.07), 0.9f, 0.1f);
  return Finish(mix, 0.4f, 0.15f, 0.75f);
}

}  // namespace

std::vector<Sound> Effects() {
  return {
      {"SFX/MenuClick", MenuClick}, {"SFX/BlipSelect", BlipSelect},
      {"SFX/BlipClick", BlipClick}, {"SFX/MeterClick", MeterClick},
      {"SFX/Throw", Throw},         {"SFX/Chains", Chains},
      {"SFX/Thud", Thud},           {"SFX/Leaves", Leaves},
      {"SFX/BasketHit", BasketHit}, {"SFX/ChaChing", ChaChing},
      {"SFX/LevelUp", LevelUp},     {"SFX/GainCoins", GainCoins},
  };
}

}  // namespace sfx
