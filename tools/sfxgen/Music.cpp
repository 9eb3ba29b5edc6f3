// The seven music loops. Each is a few bars of real chords - pad, an arpeggio, bass, a
// melody and light percussion - rendered into a circular mix, so every tail rings on into
// the first bar and the loop has no seam.
#include <algorithm>
#include <cmath>
#include <memory>

#include "Sounds.h"

namespace sfx {

namespace {

using kestrin::Random;

struct Chord {
  int bass;                // semitones above the key's root, played an octave below it
  std::vector<int> tones;  // semitones above the root, lowest first
};

enum class Voice { Pluck, Piano, Glass };

struct Song {
  int root;  // MIDI note the chords are voiced from
  double bpm;
  std::vector<Chord> chords;  // one a bar; the song plays them `repeats` times
  int repeats;
  Voice arp;
  std::vector<int> arpPattern;                         // chord-tone index per eighth (+10: an octave up), -1 rest
  std::vector<std::pair<double, double>> bassPattern;  // beat, length in beats
  Voice lead;
  std::vector<std::pair<double, double>> leadRhythm;  // beat, length; per bar
  float pad, arpLevel, bassLevel, leadLevel;
  std::vector<double> kicks;  // beats in the bar
  float shaker, brush;        // eighths and beats 2 and 4
  uint32_t seed;
};

Mono Note(Voice voice, double hz, double seconds, Random& rng) {
  switch (voice) {
    case Voice::Pluck:
      return Pluck(hz, seconds + 0.6, 0.55f, rng);
    case Voice::Piano:
      return Bell(hz, seconds + 0.9, 1.1, 1.0, 0.55 + 0.3 * seconds);
    case Voice::Glass:
      return Bell(hz, seconds + 1.2, 1.6, 3.5, 0.5);
  }
  return {};
}

Stereo Render(const Song& s) {
  const double beat = 60.0 / s.bpm, bar = 4 * beat;
  const int bars = static_cast<int>(s.chords.size()) * s.repeats;
  Stereo mix(Samples(bars * bar), true);
  Random rng(static_cast<int32_t>(s.seed));
  // A little human looseness in time and touch.
  auto when = [&](double t) { return Samples(t + 0.004 * (rng.NextDouble() - 0.5)); };
  auto touch = [&] { return static_cast<float>(0.85 + 0.3 * rng.NextDouble()); };
  int melody = 12 + s.chords[0].tones.back();

  for (int b = 0; b < bars; ++b) {
    const Chord& c = s.chords[static_cast<size_t>(b) % s.chords.size()];
    const double t0 = b * bar;

    if (s.pad > 0)
      for (size_t i = 0; i < c.tones.size(); ++i)
        mix.Add(PadVoice(MidiToHz(s.root + c.tones[i]), bar - 0.3, 0.6, 1.2), Samples(t0), s.pad,
                -0.5f + static_cast<float>(i) / std::max<size_t>(1, c.tones.size() - 1));

    for (size_t e = 0; e < s.arpPattern.size(); ++e) {
      int step = s.arpPattern[e];
      if (step < 0) continue;
      int tone = c.tones[static_cast<size_t>(step % 10) % c.tones.size()] + (step >= 10 ? 12 : 0);
      float pan = static_cast<float>(std::sin(0.7 * static_cast<double>(e))) * 0.45f;
      mix.Add(Note(s.arp, MidiToHz(s.root + tone), beat * 0.5, rng), when(t0 + e * beat * 0.5), s.arpLevel * touch(),
              pan);
    }

    for (auto [at, length] : s.bassPattern) {
      int note = s.root - 12 + c.bass - (c.bass > 6 ? 12 : 0);
      mix.Add(Bass(MidiToHz(note), length * beat * 0.92), when(t0 + at * beat), s.bassLevel * 0.65f * touch(), 0);
    }

    // The melody walks between chord tones, mostly by small steps, and rests now and then.
    if (s.leadLevel > 0) {
      std::vector<int> choices;
      for (int octave : {12, 24})
        for (int tone : c.tones) choices.push_back(tone + octave);
      std::sort(choices.begin(), choices.end());
      for (auto [at, length] : s.leadRhythm) {
        if (rng.NextDouble() < 0.2) continue;
        auto nearest = std::min_element(choices.begin(), choices.end(),
                                        [&](int a, int z) { return std::abs(a - melody) < std::abs(z - melody); });
        int index = static_cast<int>(nearest - choices.begin()) + rng.Next(-2, 3);
        index = std::clamp(index, 1, static_cast<int>(choices.size()) - 2);
        melody = choices[static_cast<size_t>(index)];
        mix.Add(Note(s.lead, MidiToHz(s.root + melody), length * beat, rng), when(t0 + at * beat),
                s.leadLevel * touch(), 0.15f);
      }
    }

    for (double k : s.kicks) mix.Add(Kick(1.0f), Samples(t0 + k * beat), 0.45f, 0);
    if (s.shaker > 0)
      for (int e = 0; e < 8; ++e)
        mix.Add(Shaker(rng, e % 2 ? 0.025 : 0.04), when(t0 + e * beat * 0.5),
                s.shaker * (e % 2 ? 0.6f : 1.0f) * touch(), 0.3f);
    if (s.brush > 0)
      for (double k : {1.0, 3.0}) mix.Add(Brush(rng), when(t0 + k * beat), s.brush * touch(), -0.2f);
  }
  Reverb(mix, 0.82f, 0.35f, 0.28f);
  mix.Normalize(0.6f);
  return mix;
}

const std::vector<int> kRolling = {0, 1, 2, 3, 12, 3, 2, 1};
const std::vector<int> kSparse = {0, -1, 2, 11, -1, 3, 2, -1};
const std::vector<int> kDrift = {0, 2, 1, 3, -1, 2, -1, 13};
const std::vector<std::pair<double, double>> kHalves = {{0, 2}, {2, 1.5}, {3.5, 0.5}};
const std::vector<std::pair<double, double>> kWalk = {{0, 1.5}, {1.5, 0.5}, {2, 1}, {3, 1}};
const std::vector<std::pair<double, double>> kWhole = {{0, 4}};
const std::vector<std::pair<double, double>> kSong = {{0, 1.5}, {1.5, 0.5}, {2, 2}};
const std::vector<std::pair<double, double>> kChatty = {{0, 0.5}, {0.5, 0.5}, {1, 1}, {2.5, 0.5}, {3, 1}};
const std::vector<std::pair<double, double>> kLong = {{0, 3}, {3, 1}};

// One song to a paragraph reads better than one field to a line.
// clang-format off
std::vector<Song> Songs() {
  std::vector<Song> songs;
  // Menu: F major, unhurried, glassy piano over a warm pad.
  songs.push_back({.root = 53, .bpm = 84,
                   .chords = {{0, {0, 4, 7, 11}}, {-3, {9, 12, 16, 19}}, {5, {5, 9, 12, 16}}, {7, {7, 12, 14, 17}}},
                   .repeats = 2, .arp = Voice::Piano, .arpPattern = kSparse, .bassPattern = kHalves,
                   .lead = Voice::Glass, .leadRhythm = kLong, .pad = 0.10f, .arpLevel = 0.35f, .bassLevel = 0.45f,
                   .leadLevel = 0.22f, .kicks = {}, .shaker = 0.05f, .brush = 0, .seed = 101});
  // Hole 1: G major morning, plucked strings and a light groove.
  songs.push_back({.root = 55, .bpm = 96,
                   .chords = {{0, {0, 4, 7, 12}}, {-3, {9, 12, 16, 19}}, {5, {5, 9, 12, 16}}, {7, {7, 11, 14, 16}}},
                   .repeats = 2, .arp = Voice::Pluck, .arpPattern = kRolling, .bassPattern = kWalk,
                   .lead = Voice::Piano, .leadRhythm = kSong, .pad = 0.05f, .arpLevel = 0.4f, .bassLevel = 0.5f,
                   .leadLevel = 0.25f, .kicks = {0, 2}, .shaker = 0.07f, .brush = 0.08f, .seed = 202});
  // Hole 2: D dorian woodland, sparse and airy.
  songs.push_back({.root = 50, .bpm = 80,
                   .chords = {{0, {3, 7, 10, 14}}, {5, {5, 11, 14, 16}}, {-4, {8, 12, 15, 19}}, {-2, {10, 14, 17, 19}}},
                   .repeats = 2, .arp = Voice::Pluck, .arpPattern = kDrift, .bassPattern = kHalves,
                   .lead = Voice::Glass, .leadRhythm = kLong, .pad = 0.09f, .arpLevel = 0.4f, .bassLevel = 0.42f,
                   .leadLevel = 0.2f, .kicks = {}, .shaker = 0.05f, .brush = 0, .seed = 303});
  // Hole 3: A major, brighter and quicker.
  songs.push_back({.root = 57, .bpm = 104,
                   .chords = {{0, {4, 7, 11, 12}}, {-3, {9, 12, 16, 19}}, {5, {5, 9, 12, 16}}, {7, {7, 11, 14, 19}}},
                   .repeats = 2, .arp = Voice::Pluck, .arpPattern = kRolling, .bassPattern = kWalk,
                   .lead = Voice::Glass, .leadRhythm = kChatty, .pad = 0.04f, .arpLevel = 0.38f, .bassLevel = 0.5f,
                   .leadLevel = 0.18f, .kicks = {0, 1.5, 2}, .shaker = 0.08f, .brush = 0.09f, .seed = 404});
  // Hole 4: E minor at dusk, slow bells.
  songs.push_back({.root = 52, .bpm = 72,
                   .chords = {{0, {3, 7, 10, 14}}, {-4, {8, 12, 15, 19}}, {5, {5, 8, 12, 15}}, {7, {7, 12, 14, 17}}},
                   .repeats = 2, .arp = Voice::Piano, .arpPattern = kDrift, .bassPattern = kWhole,
                   .lead = Voice::Glass, .leadRhythm = kLong, .pad = 0.11f, .arpLevel = 0.38f, .bassLevel = 0.4f,
                   .leadLevel = 0.2f, .kicks = {}, .shaker = 0, .brush = 0, .seed = 505});
  // Hole 5: B flat by the lake, piano and brushes.
  songs.push_back({.root = 58, .bpm = 92,
                   .chords = {{0, {0, 4, 7, 11}}, {-3, {9, 12, 16, 19}}, {5, {5, 9, 12, 16}}, {7, {7, 11, 14, 16}}},
                   .repeats = 2, .arp = Voice::Piano, .arpPattern = kRolling, .bassPattern = kWalk,
                   .lead = Voice::Pluck, .leadRhythm = kSong, .pad = 0.06f, .arpLevel = 0.36f, .bassLevel = 0.5f,
                   .leadLevel = 0.25f, .kicks = {0}, .shaker = 0.04f, .brush = 0.12f, .seed = 606});
  // Results: C major, bright and pleased with itself.
  songs.push_back({.root = 60, .bpm = 112,
                   .chords = {{0, {0, 4, 7, 12}}, {-3, {9, 12, 16, 19}}, {5, {5, 9, 12, 17}}, {7, {7, 11, 14, 17}}},
                   .repeats = 2, .arp = Voice::Pluck, .arpPattern = kRolling, .bassPattern = kWalk,
                   .lead = Voice::Glass, .leadRhythm = kChatty, .pad = 0.05f, .arpLevel = 0.4f, .bassLevel = 0.5f,
                   .leadLevel = 0.24f, .kicks = {0, 1, 2, 3}, .shaker = 0.07f, .brush = 0.1f, .seed = 707});
  return songs;
}
// clang-format on

}  // namespace

std::vector<Sound> MusicLoops() {
  const char* names[] = {"Music/MenuMusic1", "Music/HoleMusic1", "Music/HoleMusic2", "Music/HoleMusic3",
                         "Music/HoleMusic4", "Music/HoleMusic5", "Music/ResultMusic"};
  std::vector<Sound> out;
  auto songs = std::make_shared<std::vector<Song>>(Songs());
  for (size_t i = 0; i < songs->size(); ++i) out.push_back({names[i], [songs, i] { return Render((*songs)[i]); }});
  return out;
}

}  // namespace sfx
