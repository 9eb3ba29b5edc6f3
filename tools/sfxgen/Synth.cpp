/*
 * Builds sounds from nothing as float sample buffers and saves them as 16-bit stereo WAV. The
 * instruments fill a Mono from table sines, noise or a string loop and shape it with an envelope
 * or decay, some through a filter as well. Stereo::Add then pans the result into a mix that either
 * grows or wraps round, and reverb, trimming and normalising work on that whole mix. Oscillator
 * phase is counted in cycles, while times are given in seconds and turned into sample counts by
 * Samples. Random sources are passed in by the caller, so the order of calls on a shared one
 * affects the result.
 */
#include "Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace sfx {

double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Rounds to the nearest sample and turns negative times into 0, so a start nudged to just before
// zero, as the music's timing jitter can do at the first beat, still gives a valid index.
size_t Samples(double seconds) { return static_cast<size_t>(std::max(0.0, std::round(seconds * kRate))); }

// Takes phase in whole turns, not radians: 1.25 drops to 0.25, lands on entry 1024 and returns 1.
// The table holds one entry more than kSize so that interpolating from entry 4095 has a right-hand
// neighbour.
float Sine(double cycles) {
  constexpr int kSize = 4096;
  static const std::array<float, kSize + 1> table = [] {
    std::array<float, kSize + 1> t{};
    for (int i = 0; i <= kSize; ++i) t[i] = static_cast<float>(std::sin(2 * kPi * i / kSize));
    return t;
  }();
  double f = (cycles - std::floor(cycles)) * kSize;
  int i = static_cast<int>(f);
  float frac = static_cast<float>(f - i);
  return table[i] + (table[i + 1] - table[i]) * frac;
}

// ---- the mix ----

void Stereo::Add(const Mono& sound, size_t at, float gain, float pan) {
  const size_t n = Frames();
  // An empty loop has nothing to wrap into, and the modulo below would divide by zero.
  if (n == 0 && circular) return;
  // Equal-power panning: the squares of both gains add up to gain squared. Pan -1 gives angle 0,
  // left only; pan 0 gives about 0.707 on each side.
  float angle = static_cast<float>((std::clamp(pan, -1.0f, 1.0f) + 1) * kPi / 4);
  float gl = gain * std::cos(angle), gr = gain * std::sin(angle);
  // A one-shot mix grows to hold the whole sound; a loop wraps it round.
  if (!circular && at + sound.size() > n) {
    L.resize(at + sound.size(), 0.0f);
    R.resize(at + sound.size(), 0.0f);
  }
  for (size_t i = 0; i < sound.size(); ++i) {
    size_t j = at + i;
    // In a loop of 100 frames, sample 10 of a sound placed at 95 lands on frame 5. The modulo also
    // handles a sound longer than the loop, which overlaps itself.
    if (j >= n && circular) j %= n;
    L[j] += sound[i] * gl;
    R[j] += sound[i] * gr;
  }
}

void Stereo::Scale(float gain) {
  for (float& s : L) s *= gain;
  for (float& s : R) s *= gain;
}

float Stereo::Peak() const {
  float peak = 0;
  for (float s : L) peak = std::max(peak, std::abs(s));
  for (float s : R) peak = std::max(peak, std::abs(s));
  return peak;
}

void Stereo::Normalize(float peak) {
  float now = Peak();
  // Silence is left alone, since there is no peak to divide by. One gain for both channels keeps
  // the stereo balance.
  if (now > 0) Scale(peak / now);
}

void Stereo::TrimTail(float threshold, double fade) {
  // From here the threshold is relative to the mix's own peak, so trimming does not depend on
  // loudness.
  threshold *= Peak();
  size_t last = 0;
  for (size_t i = 0; i < Frames(); ++i)
    if (std::abs(L[i]) > threshold || std::abs(R[i]) > threshold) last = i;
  size_t fadeLength = Samples(fade);
  // The fade normally starts at the last audible frame: last 1000 with a fade of 400 keeps 1400
  // frames and fades from 1000. If only 1200 frames exist, it starts at 800 and cuts into audible
  // sound.
  size_t keep = std::min(Frames(), last + fadeLength);
  L.resize(keep);
  R.resize(keep);
  size_t from = keep > fadeLength ? keep - fadeLength : 0;
  for (size_t i = from; i < keep; ++i) {
    // Raised-cosine fade reaching exactly zero on the last sample.
    float x = static_cast<float>(i - from + 1) / static_cast<float>(keep - from);
    float g = 0.5f * (1 + std::cos(static_cast<float>(kPi) * x));
    L[i] *= g;
    R[i] *= g;
  }
}

// ---- envelopes and filters ----

Mono Envelope(size_t length, double attack, double decay, float sustain, double release) {
  // Each stage lasts at least one sample, as all three lengths are divisors below.
  size_t a = std::max<size_t>(1, Samples(attack)), d = std::max<size_t>(1, Samples(decay)),
         r = std::max<size_t>(1, Samples(release));
  // The release is added after length, so the result is longer than the held time.
  Mono env(length + r);
  float level = 0;
  for (size_t i = 0; i < length; ++i) {
    if (i < a)
      level = static_cast<float>(i) / a;
    else if (i < a + d)
      level = 1 - (1 - sustain) * static_cast<float>(i - a) / d;
    else
      level = sustain;
    env[i] = level;
  }
  for (size_t i = 0; i < r; ++i) {
    float x = static_cast<float>(i + 1) / r;
    // Release starts from the level actually reached, so a note let go during its attack does not
    // jump. The curve is squared: from 0.8, halfway through, it is at 0.2.
    env[length + i] = level * (1 - x) * (1 - x);
  }
  return env;
}

void Apply(Mono& sound, const Mono& envelope) {
  // The shorter of the two sets the final length; a sound can lose its end here.
  sound.resize(std::min(sound.size(), envelope.size()));
  for (size_t i = 0; i < sound.size(); ++i) sound[i] *= envelope[i];
}

void Decay(Mono& sound, double tau, double attack) {
  size_t a = std::max<size_t>(1, Samples(attack));
  // k is the per-sample factor that brings the gain to 1/e after tau seconds. The decay already
  // runs during the attack ramp.
  double k = std::exp(-1.0 / (tau * kRate)), g = 1;
  for (size_t i = 0; i < sound.size(); ++i) {
    float rise = i < a ? static_cast<float>(i) / a : 1.0f;
    sound[i] *= static_cast<float>(g) * rise;
    g *= k;
  }
  // Land on zero so nothing clicks where the sound stops.
  size_t fade = std::min(sound.size(), Samples(0.005));
  for (size_t i = 0; i < fade; ++i) sound[sound.size() - 1 - i] *= static_cast<float>(i) / fade;
}

// The cutoff list is read one entry per sample and its last entry holds for the rest, which is how
// the fixed-cutoff overload works with a single value. The list must not be empty.
void Filter(Mono& sound, FilterKind kind, const std::vector<float>& cutoffHz, float q) {
  // Topology-preserving state-variable filter: stable while the cutoff sweeps.
  double ic1 = 0, ic2 = 0, k = 1.0 / q;
  double a1 = 0, a2 = 0, a3 = 0, last = -1;
  for (size_t i = 0; i < sound.size(); ++i) {
    // Staying below half the sample rate keeps the tangent finite and positive.
    double fc = std::clamp<double>(cutoffHz[std::min(i, cutoffHz.size() - 1)], 10.0, kRate * 0.45);
    // The tangent is only recomputed when the cutoff changes; last starts at -1, which no clamped
    // value equals, so the first sample sets the coefficients.
    if (fc != last) {
      double g = std::tan(kPi * fc / kRate);
      a1 = 1 / (1 + g * (g + k));
      a2 = g * a1;
      a3 = g * a2;
      last = fc;
    }
    double v0 = sound[i], v3 = v0 - ic2;
    double v1 = a1 * ic1 + a2 * v3, v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    // v2 is the low band, v1 the middle, and the high band is what remains. The band-pass is not
    // rescaled, so its gain at the centre equals q.
    double out = kind == FilterKind::LowPass ? v2 : kind == FilterKind::BandPass ? v1 : v0 - k * v1 - v2;
    sound[i] = static_cast<float>(out);
  }
}

void Filter(Mono& sound, FilterKind kind, float cutoffHz, float q) {
  Filter(sound, kind, std::vector<float>{cutoffHz}, q);
}

Mono Noise(size_t length, kestrin::Random& rng) {
  Mono out(length);
  for (float& s : out) s = static_cast<float>(rng.NextDouble() * 2 - 1);
  return out;
}

// ---- instruments ----

Mono Pluck(double hz, double seconds, float brightness, kestrin::Random& rng) {
  // The string loop must delay by exactly one period. The two-point average adds half a sample,
  // the line n, and the all-pass the fraction. A period of 100.2 gives n = 99, frac = 0.7 and c of
  // about 0.18; without the fraction, high notes would be audibly out of tune.
  double period = kRate / hz;
  int n = std::max(2, static_cast<int>(period - 0.5));
  double frac = period - 0.5 - n;
  float c = static_cast<float>((1 - frac) / (1 + frac));
  // The excitation: noise, softened for a darker string, without DC (which would never die).
  Mono line = Noise(static_cast<size_t>(n), rng);
  float smooth = 1 - std::clamp(brightness, 0.05f, 1.0f);
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 1; i < n; ++i) line[i] = line[i] * (1 - smooth) + line[i - 1] * smooth;
  float mean = 0;
  for (float s : line) mean += s;
  mean /= static_cast<float>(n);
  for (float& s : line) s -= mean;

  // Loss per trip round the line, set to reach -60 dB after 1.5 times the note's length. At 100 Hz
  // for 1 second that is 150 trips at about 0.955 each; the averaging takes further energy from
  // the highs.
  float loss = static_cast<float>(std::pow(0.001, 1.0 / (hz * std::max(0.2, seconds * 1.5))));
  Mono out(Samples(seconds));
  float prev = 0, apX = 0, apY = 0;
  int idx = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    float cur = line[idx];
    float avg = 0.5f * (cur + prev) * loss;
    prev = cur;
    float ap = c * avg + apX - c * apY;
    apX = avg;
    apY = ap;
    line[idx] = ap;
    out[i] = cur;
    idx = (idx + 1) % n;
  }
  // A touch of pick attack smoothing and a clean end.
  Apply(out, Envelope(out.size() > Samples(0.03) ? out.size() - Samples(0.03) : 0, 0.002, 0.001, 1, 0.03));
  return out;
}

Mono Bell(double hz, double seconds, double index, double ratio, double tau) {
  // Rings until it is inaudible (-60 dB), however short the note, so it never stops with a click.
  Mono out(Samples(std::max(seconds, 7 * tau)));
  for (size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    // The modulation dies faster than the note, so a bright strike mellows into a nearly pure
    // tone. It is in radians, hence the division by 2 pi before it joins the phase.
    double mod = index * std::exp(-t / (tau * 0.4)) * Sine(hz * ratio * t);
    out[i] = Sine(hz * t + mod / (2 * kPi)) * 0.8f +
             Sine(2 * hz * t) * 0.08f * static_cast<float>(std::exp(-t / (tau * 0.3)));
  }
  Decay(out, tau, 0.003);
  return out;
}

Mono PadVoice(double hz, double held, double attack, double release) {
  Mono env = Envelope(Samples(held), attack, 0.5, 0.8f, release);
  Mono out(env.size(), 0.0f);
  // Three slightly detuned copies of five soft harmonics, each a rotating phasor.
  static const double detune[] = {0.9985, 1.0, 1.0016};
  for (double d : detune) {
    for (int h = 1; h <= 5; ++h) {
      double w = 2 * kPi * hz * d * h / kRate;
      // Harmonics near or above half the sample rate would fold back as false pitches.
      if (hz * d * h > kRate * 0.45) continue;
      // Start phases differ by harmonic and copy, so their peaks do not all line up at the first
      // sample.
      double cw = std::cos(w), sw = std::sin(w), c = std::cos(0.8 * h + d), sn = std::sin(0.8 * h + d);
      float level = 0.3f / std::pow(static_cast<float>(h), 1.7f);
      for (float& sample : out) {
        sample += static_cast<float>(sn) * level;
        // Each step rotates the phasor by w. The new cosine waits in nc because the sine update
        // still needs the old one.
        double nc = c * cw - sn * sw;
        sn = sn * cw + c * sw;
        c = nc;
      }
    }
  }
  Filter(out, FilterKind::LowPass, static_cast<float>(std::min(hz * 6, 3500.0)), 0.6f);
  Apply(out, env);
  return out;
}

Mono Bass(double hz, double held) {
  Mono env = Envelope(Samples(held), 0.015, 0.35, 0.65f, 0.09);
  Mono out(env.size());
  for (size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    out[i] = Sine(hz * t) + 0.22f * Sine(2 * hz * t + 0.25) + 0.07f * Sine(3 * hz * t);
  }
  Apply(out, env);
  return out;
}

Mono Kick(float level) {
  Mono out(Samples(1.0));
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double f = 46 + 90 * std::exp(-t / 0.028);
    // Phase is accumulated because the pitch falls from 136 towards 46 Hz; multiplying the current
    // frequency by t would bend the sweep wrongly.
    phase += f / kRate;
    out[i] = Sine(phase) * level;
  }
  Decay(out, 0.16, 0.001);
  return out;
}

Mono Shaker(kestrin::Random& rng, double tau) {
  Mono out = Noise(Samples(tau * 6), rng);
  Filter(out, FilterKind::HighPass, 6500.0f, 0.7f);
  Decay(out, tau, 0.004);
  return out;
}

Mono Brush(kestrin::Random& rng) {
  Mono out = Noise(Samples(0.35), rng);
  Filter(out, FilterKind::BandPass, 3200.0f, 0.6f);
  Decay(out, 0.07, 0.012);
  return out;
}

Mono Metal(double hz, const std::vector<double>& ratios, const std::vector<float>& levels, double tau, double seconds) {
  Mono out(Samples(std::max(seconds, 7 * tau)));
  for (size_t p = 0; p < ratios.size(); ++p) {
    double f = hz * ratios[p];
    if (f > kRate * 0.45) continue;
    // Higher partials fade sooner: one at ratio 4 has half the decay time of the fundamental.
    double k = std::exp(-1.0 / (tau / std::sqrt(ratios[p]) * kRate)), g = levels[p];
    for (size_t i = 0; i < out.size(); ++i) {
      out[i] += static_cast<float>(g) * Sine(f * static_cast<double>(i) / kRate + 0.37 * p);
      g *= k;
    }
  }
  Decay(out, 1e9, 0.0005);  // the partials decay themselves; this only shapes the ends
  return out;
}

// ---- reverb ----

namespace {
// An echo that feeds back through a one-pole low-pass, so repeats grow duller as they fade. The
// delay equals the buffer length, which must not be zero.
struct Comb {
  std::vector<float> buffer;
  size_t index = 0;
  float store = 0;
  float Process(float input, float feedback, float damp) {
    float out = buffer[index];
    store = out * (1 - damp) + store * damp;
    buffer[index] = input + store * feedback;
    if (++index == buffer.size()) index = 0;
    return out;
  }
};
struct AllPass {
  std::vector<float> buffer;
  size_t index = 0;
  float Process(float input) {
    float held = buffer[index];
    buffer[index] = input + held * 0.5f;
    if (++index == buffer.size()) index = 0;
    return held - input;
  }
};
// Eight combs in parallel build the echoes, then four all-passes in series smear them into a dense
// tail. The spread lengthens each delay, so left and right ring differently from the same input.
struct Channel {
  std::vector<Comb> combs;
  std::vector<AllPass> passes;
  explicit Channel(int spread) {
    for (int t : {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617})
      combs.push_back(Comb{std::vector<float>(t + spread, 0.0f)});
    for (int t : {556, 441, 341, 225}) passes.push_back(AllPass{std::vector<float>(t + spread, 0.0f)});
  }
  float Process(float input, float feedback, float damp) {
    float out = 0;
    for (Comb& c : combs) out += c.Process(input, feedback, damp);
    for (AllPass& a : passes) out = a.Process(out);
    return out;
  }
};
}  // namespace

void Reverb(Stereo& mix, float room, float damp, float wet) {
  // A one-shot gets room for the tail to ring out.
  if (!mix.Circular()) {
    mix.L.resize(mix.Frames() + Samples(2.0), 0.0f);
    mix.R.resize(mix.L.size(), 0.0f);
  }
  const size_t n = mix.Frames();
  if (n == 0) return;
  Channel left(0), right(23);
  // Room 0.6 gives feedback 0.868 and room 1 gives 0.98; it has to stay below 1 or the tail would
  // grow instead of dying.
  float feedback = room * 0.28f + 0.7f, damping = damp * 0.4f;
  // A circular mix goes round twice: the first pass only fills the room.
  size_t passes = mix.Circular() ? 2 : 1;
  std::vector<float> outL(n), outR(n);
  for (size_t i = 0; i < n * passes; ++i) {
    size_t j = i % n;
    float input = (mix.L[j] + mix.R[j]) * 0.015f;
    float l = left.Process(input, feedback, damping), r = right.Process(input, feedback, damping);
    // Only the last pass is kept, and it goes to separate buffers so that the second pass still
    // reads the dry mix.
    if (i >= n * (passes - 1)) {
      outL[j] = l;
      outR[j] = r;
    }
  }
  for (size_t j = 0; j < n; ++j) {
    mix.L[j] += outL[j] * wet;
    mix.R[j] += outR[j] * wet;
  }
}

// ---- output ----

void WriteWav(const std::string& path, const Stereo& mix) {
  std::ofstream out(path, std::ios::binary);
  if (!out) throw std::runtime_error("cannot write " + path);
  // Bytes are written lowest first, as WAV requires, whatever the machine's own order.
  auto u32 = [&](uint32_t v) {
    char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    out.write(b, 4);
  };
  auto u16 = [&](uint16_t v) {
    char b[2] = {char(v), char(v >> 8)};
    out.write(b, 2);
  };
  uint32_t frames = static_cast<uint32_t>(mix.Frames()), bytes = frames * 4;
  out.write("RIFF", 4);
  // The size counts what follows this field: 36 bytes of remaining header plus the samples.
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(2);
  u32(kRate);
  u32(kRate * 4);
  u16(4);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  for (size_t i = 0; i < mix.Frames(); ++i) {
    for (float s : {mix.L[i], mix.R[i]}) {
      // Clamping first prevents wrap-around to the opposite sign; full scale maps to plus or minus
      // 32767.
      long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
      u16(static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
  }
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace sfx
