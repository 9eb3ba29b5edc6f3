#pragma once
// The little synthesiser behind the game's sounds: oscillators, envelopes, filters, a few
// instruments, a stereo reverb and a WAV writer. Everything is deterministic: the same build
// writes the same files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Random.h"

namespace sfx {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Mono = std::vector<float>;

double MidiToHz(double note);
size_t Samples(double seconds);
// Table sine of a phase in cycles (any real number).
float Sine(double cycles);

// A stereo mix. A circular one wraps everything written past its end to the start, so a
// music loop's note tails and echoes run on into its first bars and the seam is inaudible.
class Stereo {
 public:
  Stereo() = default;
  Stereo(size_t frames, bool circular) : L(frames, 0.0f), R(frames, 0.0f), circular(circular) {}
  size_t Frames() const { return L.size(); }
  bool Circular() const { return circular; }
  // pan -1 left .. +1 right, equal power.
  void Add(const Mono& sound, size_t at, float gain, float pan);
  void Scale(float gain);
  float Peak() const;
  // Scales so the loudest sample reaches `peak`.
  void Normalize(float peak);
  // Cuts the end where it stays below `threshold` times the peak, fading out over `fade` s.
  void TrimTail(float threshold, double fade);

  std::vector<float> L, R;

 private:
  bool circular = false;
};

// Attack, decay, sustain level, release; `length` is the time the note is held.
Mono Envelope(size_t length, double attack, double decay, float sustain, double release);
// Multiplies a sound by an envelope of the same or shorter length (the rest is cut).
void Apply(Mono& sound, const Mono& envelope);
// Exponential decay with the given time constant, a short attack to avoid a click.
void Decay(Mono& sound, double tau, double attack = 0.002);

// State-variable filter, run once over a sound; cutoff may move per sample.
enum class FilterKind { LowPass, HighPass, BandPass };
void Filter(Mono& sound, FilterKind kind, const std::vector<float>& cutoffHz, float q);
void Filter(Mono& sound, FilterKind kind, float cutoffHz, float q);

// Instruments: each returns one note as a mono sound. Ringing ones last at least `seconds` and
// always long enough to die away, so no note ends in a click.
// Plucked string (Karplus-Strong); brightness 0..1.
Mono Pluck(double hz, double seconds, float brightness, kestrin::Random& rng);
// Two-operator FM bell / electric piano: index is the brightness, ratio the partial spread.
Mono Bell(double hz, double seconds, double index, double ratio, double tau);
// Soft additive pad voice with a gentle chorus.
Mono PadVoice(double hz, double held, double attack, double release);
// Round bass with a little second harmonic.
Mono Bass(double hz, double held);
// Drums.
Mono Kick(float level);
Mono Shaker(kestrin::Random& rng, double tau);
Mono Brush(kestrin::Random& rng);
// Inharmonic metal: partial ratios with their levels, each decaying with tau / ratio.
Mono Metal(double hz, const std::vector<double>& ratios, const std::vector<float>& levels, double tau, double seconds);
Mono Noise(size_t length, kestrin::Random& rng);

// Freeverb-style stereo room. On a circular mix it runs twice round the loop and keeps the
// second pass, so the tail of the last bar rings into the first.
void Reverb(Stereo& mix, float room, float damp, float wet);

// 16-bit PCM stereo WAV at kRate.
void WriteWav(const std::string& path, const Stereo& mix);

}  // namespace sfx
