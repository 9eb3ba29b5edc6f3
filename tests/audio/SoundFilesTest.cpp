// Listens to the sounds the build synthesised into the packaged assets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio/WavFile.h"
#include "platform/Files.h"

using namespace kestrin;
using kestrin::testing::ReadWav;
using kestrin::testing::WavFile;

namespace {

// File stems under SFX/; Load adds the extension. The tests walk these lists rather than the
// folder, so a new sound is checked only once it is named here.
const char* kEffects[] = {"BlipClick", "BlipSelect", "MenuClick",  "Throw", "Chains", "ChaChing",
                          "LevelUp",   "GainCoins",  "MeterClick", "Thud",  "Leaves", "BasketHit"};
const char* kLoops[] = {"MenuMusic1", "HoleMusic1", "HoleMusic2", "HoleMusic3",
                        "HoleMusic4", "HoleMusic5", "ResultMusic"};

// Uses EXPECT because gtest's ASSERT macros need a void function. A failed read therefore still
// returns a WavFile, possibly empty, and the tests check its rate or length before they index
// samples.
WavFile Load(const std::string& resource) {
  WavFile wav;
  std::string path = (Files::AssetsFolder() / (resource + ".wav")).string();
  EXPECT_TRUE(ReadWav(path, wav)) << path;
  return wav;
}

// One index serves both channels because ReadWav appends to left and right together.
float Peak(const WavFile& w) {
  float peak = 0;
  for (size_t i = 0; i < w.left.size(); ++i) peak = std::max({peak, std::abs(w.left[i]), std::abs(w.right[i])});
  return peak;
}

// Covers from up to but not including to, and gives 0 for an empty range instead of dividing by
// zero.
double Rms(const std::vector<float>& s, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
  return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

// The step between neighbouring samples that only one in a thousand exceeds.
float TypicalLargestStep(const std::vector<float>& s) {
  std::vector<float> steps;
  for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
  // nth_element puts the right value at this one index without sorting the rest. For 441001
  // samples there are 441000 steps, the index is 440559 and 440 steps lie after it. Needs at least
  // two samples.
  std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
  return steps[steps.size() * 999 / 1000];
}

TEST(SoundFilesTest, EffectsAreShortAudibleUnclippedAndStartAndEndInSilence) {
  for (const char* name : kEffects) {
    SCOPED_TRACE(name);
    WavFile w = Load(std::string("SFX/") + name);
    ASSERT_EQ(w.rate, 44100);
    ASSERT_FALSE(w.left.empty());
    EXPECT_GT(w.Seconds(), 0.05);
    EXPECT_LT(w.Seconds(), 4.0);
    float peak = Peak(w);
    EXPECT_GT(peak, 0.3f);
    EXPECT_LT(peak, 0.95f);
    for (const auto* channel : {&w.left, &w.right}) {
      // No click where the sound starts or stops.
      EXPECT_LT(std::abs(channel->front()), 0.01f);
      EXPECT_LT(std::abs(channel->back()), 0.01f);
      double mean = 0;
      for (float s : *channel) mean += s;
      EXPECT_LT(std::abs(mean / double(channel->size())), 0.01);
    }
  }
}

TEST(SoundFilesTest, MusicLoopsJoinWithoutASeamAndKeepPlayingThroughIt) {
  for (const char* name : kLoops) {
    SCOPED_TRACE(name);
    WavFile w = Load(std::string("Music/") + name);
    ASSERT_EQ(w.rate, 44100);
    ASSERT_GT(w.Seconds(), 10.0);
    EXPECT_LT(Peak(w), 0.95f);
    for (const auto* channel : {&w.left, &w.right}) {
      const std::vector<float>& s = *channel;
      // Playing the end straight into the start steps no further than the music itself does.
      EXPECT_LE(std::abs(s.back() - s.front()), TypicalLargestStep(s));
      // And the seam is not hidden by a fade: the music is as full there as anywhere.
      const size_t half = 22050, n = s.size();
      // The length asserted above exceeds ten seconds, so n - half cannot wrap below zero.
      double overall = Rms(s, 0, n);
      EXPECT_GT(Rms(s, 0, half), 0.4 * overall);
      EXPECT_GT(Rms(s, n - half, n), 0.4 * overall);
    }
  }
}

TEST(SoundFilesTest, TheSevenLoopsAreDifferentMusic) {
  for (const char* name : kLoops) {
    WavFile w = Load(std::string("Music/") + name);
    ASSERT_GT(w.left.size(), 44100u);
    for (const char* other : kLoops) {
      // Comparing pointers is enough, as both loops walk the same array. Stopping at the name
      // itself tests each pair once, 21 pairs for seven loops.
      if (other == name) break;
      WavFile v = Load(std::string("Music/") + other);
      // Only the first second of the left channel counts, so two loops that share an opening fail
      // even if they differ later.
      size_t n = std::min<size_t>(44100, std::min(w.left.size(), v.left.size()));
      double diff = 0;
      for (size_t i = 0; i < n; ++i) diff += std::abs(w.left[i] - v.left[i]);
      EXPECT_GT(diff / double(n), 0.01) << name << " sounds like " << other;
    }
  }
}

}  // namespace
