/*
 * Checks clip loading and playback on two backends: a null one that records the voices started and
 * follows game time, and SDL_mixer on a dummy driver. The fixture writes two short WAV files into
 * a temporary assets folder, collects logged warnings and makes one AudioSource. Tests drive that
 * source, move time with Wait, then read the recorder's history or voice state. World, Audio,
 * Files and Log are shared by the whole process, so tear-down undoes what set-up changed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/World.h"

using namespace kestrin;
namespace fs = std::filesystem;

namespace {

// A mono 16-bit PCM file of `seconds` of a quiet tone.
void WriteTone(const fs::path& file, double seconds, int rate = 22050) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  // 0.5 s at 22050 Hz makes 11025 frames, each one 2-byte sample.
  uint32_t frames = static_cast<uint32_t>(seconds * rate);
  out.write("RIFF", 4);
  // The RIFF size counts what follows this field: 36 more header bytes plus the samples, so 36 +
  // 22050 = 22086 for 11025 frames.
  u32(36 + frames * 2);
  out.write("WAVEfmt ", 8);
  u32(16);
  // Format tag 1 is uncompressed PCM; the next 1 is the channel count.
  u16(1);
  u16(1);
  u32(rate);
  // Bytes per second, then bytes per frame, then bits per sample; all three must agree with 16-bit
  // mono.
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(frames * 2);
  // Going through int16_t keeps negative samples: converting a negative double straight to an
  // unsigned type is undefined.
  for (uint32_t i = 0; i < frames; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(800 * std::sin(i * 0.1))));
}

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    Audio::UseNull();
    // The process id keeps test programs that run at the same time out of each other's folder.
    dir = fs::temp_directory_path() / ("kestrin-audio-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    WriteTone(dir / "SFX" / "Short.wav", 0.5);
    WriteTone(dir / "Music" / "Long.wav", 2.0);
    Files::SetAssetsFolder(dir);
    warnings = Log::Subscribe([this](const std::string& text, const std::string&, LogKind kind) {
      if (kind == LogKind::Warning) warned.push_back(text);
    });
    source = World::Get().CreateObject("Speaker")->AddComponent<AudioSource>();
  }
  void TearDown() override {
    // The handler captures this fixture, so it must be gone before the fixture is.
    Log::Unsubscribe(warnings);
    World::Get().Reset();
    Audio::UseNull();
    Files::SetAssetsFolder({});
    fs::remove_all(dir);
  }
  // Moves the game clock without sleeping.
  void Wait(double seconds) { Time::Advance(seconds); }

  fs::path dir;
  AudioSource* source = nullptr;
  EventToken warnings = 0;
  std::vector<std::string> warned;
};

TEST_F(AudioSourceTest, ClipsComeFromTheAssetsFolderWithTheirLength) {
  AudioClipPtr clip = Audio::LoadClip("SFX/Short");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->Name, "SFX/Short");
  EXPECT_NEAR(clip->Length, 0.5, 1e-3);
  EXPECT_TRUE(warned.empty());
}

TEST_F(AudioSourceTest, MissingOrEscapingResourcesGiveNoClipAndAWarning) {
  fs::create_directories(dir.parent_path() / "outside");
  // The file really exists, so a refusal shows that leaving the assets folder is what was
  // rejected, not a missing file.
  WriteTone(dir.parent_path() / "outside" / "Secret.wav", 0.1);
  for (const std::string& name : std::vector<std::string>{"SFX/Nothing", "../outside/Secret",
                                                          (dir.parent_path() / "outside" / "Secret").string(), ""}) {
    warned.clear();
    EXPECT_FALSE(Audio::LoadClip(name)) << name;
    EXPECT_EQ(warned.size(), 1u) << name;
  }
  fs::remove_all(dir.parent_path() / "outside");
}

TEST_F(AudioSourceTest, AClipPlaysForItsLengthInGameTime) {
  source->Clip = Audio::LoadClip("SFX/Short");
  EXPECT_FALSE(source->IsPlaying());
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  Wait(0.4);
  EXPECT_TRUE(source->IsPlaying());
  // 0.6 s in total, past the end of the 0.5 s clip.
  Wait(0.2);
  EXPECT_FALSE(source->IsPlaying());

  // Playing again starts from the beginning.
  source->Play();
  Wait(0.4);
  EXPECT_TRUE(source->IsPlaying());
  source->Play();
  // 0.8 s since the previous Play but 0.4 s since this one; without a restart the 0.5 s clip would
  // have ended.
  Wait(0.4);
  EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, ALoopPlaysUntilStopped) {
  source->Clip = Audio::LoadClip("SFX/Short");
  source->Loop = true;
  source->Play();
  Wait(10);
  EXPECT_TRUE(source->IsPlaying());
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  const auto& history = Audio::Recorder()->History();
  // Twenty lengths of the clip make one entry, because a loop is started once.
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].clip, "SFX/Short");
  EXPECT_TRUE(history[0].loop);
}

TEST_F(AudioSourceTest, WithoutAClipNothingPlays) {
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(Audio::Recorder()->History().empty());
}

TEST_F(AudioSourceTest, VolumeIsClampedAndReachesASoundAlreadyPlaying) {
  source->Clip = Audio::LoadClip("Music/Long");
  source->Play();
  // The recorder's id for this voice, used to see the volume that reached the backend as well as
  // the source's own value.
  const int voice = Audio::Recorder()->History().at(0).voice;
  struct Case {
    float set, expected;
  };
  // -1 clamps to 0 and 2 to 1. NaN compares false with both limits, so it needs its own case to
  // become 0.
  for (Case c :
       {Case{0.3f, 0.3f}, Case{-1, 0}, Case{2, 1}, Case{std::numeric_limits<float>::quiet_NaN(), 0}, Case{1, 1}}) {
    source->SetVolume(c.set);
    EXPECT_FLOAT_EQ(source->Volume(), c.expected) << c.set;
    EXPECT_FLOAT_EQ(Audio::Recorder()->VoiceState(voice).volume, c.expected) << c.set;
  }
  EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, DisablingOrDestroyingAPlayerSilencesIt) {
  source->Clip = Audio::LoadClip("Music/Long");
  source->Loop = true;
  source->Play();
  const int voice = Audio::Recorder()->History().at(0).voice;
  source->Object().SetActive(false);
  EXPECT_FALSE(Audio::Recorder()->IsPlaying(voice));
  source->Object().SetActive(true);
  source->Play();
  World::Get().Destroy(&source->Object());
  EXPECT_FALSE(Audio::Recorder()->IsPlaying(voice));
}

TEST_F(AudioSourceTest, PlayersOutliveABackendChange) {
  source->Clip = Audio::LoadClip("Music/Long");
  source->SetVolume(0.4f);
  source->Play();
  Audio::UseNull();  // as when the window opens or closes the device
  EXPECT_FALSE(source->IsPlaying());
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  // One entry, not two: the new backend starts with an empty history.
  ASSERT_EQ(Audio::Recorder()->History().size(), 1u);
  EXPECT_FLOAT_EQ(Audio::Recorder()->History()[0].volume, 0.4f);
}

// SDL's dummy driver stands in for a sound card; an unknown driver is a machine without one.
TEST_F(AudioSourceTest, SdlMixerPlaysOnADeviceAndFallsBackWithoutOne) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_FALSE(Audio::UseSdlMixer());
  // Failure leaves a recorder in place, so there is still a backend to play on.
  EXPECT_TRUE(Audio::Recorder());
  ASSERT_EQ(warned.size(), 1u);
  EXPECT_NE(warned[0].find("no sound device"), std::string::npos);

  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(Audio::UseSdlMixer());
  EXPECT_FALSE(Audio::Recorder());
  EXPECT_STREQ(Audio::Backend().Name(), "SDL2_mixer");
  AudioSource* other = World::Get().CreateObject("Other")->AddComponent<AudioSource>();
  source->Clip = other->Clip = Audio::LoadClip("Music/Long");
  source->Play();
  other->Play();
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_TRUE(other->IsPlaying());
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(other->IsPlaying());
  Audio::Shutdown();
  EXPECT_TRUE(Audio::Recorder());
  ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
