/*
 * Checks which clip plays, on which player and how loud, by recording plays on a null audio output
 * instead of making sound. The fixture builds a fresh world with one KestrinAudio in it, loads its
 * clips and sets its volumes. A test then calls the play methods and compares two views: the
 * recorder's history of started sounds and the manager's own pools of players. Music and effects
 * have separate pools and volumes. Tests let sounds run out by advancing the clock themselves.
 */
#include "audio/KestrinAudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "options/OptionsManager.h"
#include "platform/Files.h"
#include "platform/FrameLoop.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/render/Camera.h"

using namespace kestrin;

namespace {

class KestrinAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    // The null output is chosen before the component exists and before anything plays, since
    // Recorder() and the history read from it. Load() must come before the first play, because it
    // fills the clips the play methods use.
    Audio::UseNull();
    audio = World::Get().CreateObject("KestrinAudio")->AddComponent<KestrinAudio>();
    ASSERT_EQ(KestrinAudio::Instance(), audio);
    audio->Load();
    audio->RefreshVolume();
  }
  void TearDown() override { World::Get().Reset(); }

  NullAudio& Recorder() { return *Audio::Recorder(); }
  const std::vector<NullAudio::Played>& Played() { return Recorder().History(); }
  // The clips sounding on a pool's players, in pool order; "" for a silent player.
  static std::vector<std::string> Sounding(const std::vector<AudioSource*>& pool) {
    std::vector<std::string> out;
    for (AudioSource* s : pool) out.push_back(s->IsPlaying() && s->Clip ? s->Clip->Name : "");
    return out;
  }
  static void Wait(double seconds) { Time::Advance(seconds); }

  // Owned by the world's object, so it dangles after World::Reset().
  KestrinAudio* audio = nullptr;
};

TEST_F(KestrinAudioTest, PoolsStartEmptyAndEveryClipIsLoaded) {
  EXPECT_TRUE(audio->MusicAudioSources.empty());
  EXPECT_TRUE(audio->SFXAudioSources.empty());
  EXPECT_FALSE(audio->MusicPlaying);
  for (const AudioClipPtr* clip :
       {&audio->MenuMusic1, &audio->HoleMusic1, &audio->HoleMusic2, &audio->HoleMusic3, &audio->HoleMusic4,
        &audio->HoleMusic5, &audio->ResultMusic, &audio->BlipClick, &audio->BlipSelect, &audio->MenuClick,
        &audio->Throw, &audio->Chains, &audio->ChaChing, &audio->LevelUp, &audio->GainCoins, &audio->MeterClick,
        &audio->Thud, &audio->Leaves, &audio->BasketHit}) {
    ASSERT_TRUE(*clip);
    EXPECT_GT((*clip)->Length, 0.05);
  }
}

TEST_F(KestrinAudioTest, EachEffectPlaysItsClipOnceWithoutLooping) {
  struct Case {
    void (KestrinAudio::*play)();
    const char* clip;
  };
  // PlayMenuGood and PlayMenuBad have no clips of their own: they share BlipSelect and BlipClick,
  // so fourteen methods cover twelve clips.
  const Case cases[] = {
      {&KestrinAudio::PlayBlipClick, "SFX/BlipClick"},   {&KestrinAudio::PlayBlipSelect, "SFX/BlipSelect"},
      {&KestrinAudio::PlayMenuClick, "SFX/MenuClick"},   {&KestrinAudio::PlayMenuGood, "SFX/BlipSelect"},
      {&KestrinAudio::PlayMenuBad, "SFX/BlipClick"},     {&KestrinAudio::PlayThrow, "SFX/Throw"},
      {&KestrinAudio::PlayChains, "SFX/Chains"},         {&KestrinAudio::PlayPurchase, "SFX/ChaChing"},
      {&KestrinAudio::PlayLevelUp, "SFX/LevelUp"},       {&KestrinAudio::PlayGainCoins, "SFX/GainCoins"},
      {&KestrinAudio::PlayMeterClick, "SFX/MeterClick"}, {&KestrinAudio::PlayThud, "SFX/Thud"},
      {&KestrinAudio::PlayLeaves, "SFX/Leaves"},         {&KestrinAudio::PlayBasketHit, "SFX/BasketHit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    // The history runs on across the cases, so each one measures its growth rather than its size.
    size_t before = Played().size();
    // Not (audio->*c.play)(): GCC 12's vptr check of that form reads a register it never set
    // on the non-virtual path, and the sanitizer build crashes.
    std::invoke(c.play, *audio);
    ASSERT_EQ(Played().size(), before + 1);
    EXPECT_EQ(Played().back().clip, c.clip);
    EXPECT_FALSE(Played().back().loop);
    EXPECT_FLOAT_EQ(Played().back().volume, OptionsManager::Instance()->SFXVolume);
    Recorder().FinishAll();
  }
  // Effects never touch the music pool or its flag.
  EXPECT_TRUE(audio->MusicAudioSources.empty());
  EXPECT_FALSE(audio->MusicPlaying);
}

TEST_F(KestrinAudioTest, OneMusicTrackAtATime) {
  // Four requests, one start: while a track plays, further ones are ignored, even for other music,
  // so the first asked for wins.
  audio->PlayMenuMusic();
  audio->PlayMenuMusic();
  audio->PlayResultMusic();
  audio->PlayRandomHoleMusic();
  ASSERT_EQ(Played().size(), 1u);
  EXPECT_EQ(Played()[0].clip, "Music/MenuMusic1");
  EXPECT_TRUE(Played()[0].loop);
  EXPECT_FLOAT_EQ(Played()[0].volume, OptionsManager::Instance()->MusicVolume);
  EXPECT_TRUE(audio->MusicPlaying);
  Wait(600);  // a loop keeps going through any number of menu changes
  EXPECT_EQ(Sounding(audio->MusicAudioSources), std::vector<std::string>{"Music/MenuMusic1"});

  audio->StopMusic();
  EXPECT_FALSE(audio->MusicPlaying);
  EXPECT_EQ(Sounding(audio->MusicAudioSources), std::vector<std::string>{""});
  audio->PlayRandomHoleMusic();
  audio->PlayRandomHoleMusic();
  ASSERT_EQ(Played().size(), 2u);
  EXPECT_EQ(Played()[1].clip.rfind("Music/HoleMusic", 0), 0u) << Played()[1].clip;
  // The stopped player took the new track: no second music player.
  EXPECT_EQ(audio->MusicAudioSources.size(), 1u);

  audio->StopMusic();
  audio->PlayResultMusic();
  EXPECT_EQ(Sounding(audio->MusicAudioSources), std::vector<std::string>{"Music/ResultMusic"});
}

TEST_F(KestrinAudioTest, EveryOneOfTheFiveHoleTracksCanPlay) {
  std::set<std::string> heard;
  // If the five are equally likely, the chance that 300 draws miss a given one is 0.8^300, under
  // 1e-29.
  for (int i = 0; i < 300; ++i) {
    // Without the stop the next request would be ignored and back() would stay the first track.
    audio->StopMusic();
    audio->PlayRandomHoleMusic();
    ASSERT_FALSE(Played().empty());  // no clips (assets not built) must fail, not crash
    heard.insert(Played().back().clip);
  }
  EXPECT_EQ(heard, (std::set<std::string>{"Music/HoleMusic1", "Music/HoleMusic2", "Music/HoleMusic3",
                                          "Music/HoleMusic4", "Music/HoleMusic5"}));
}

TEST_F(KestrinAudioTest, EffectsInOneFrameTakeTheirOwnPlayers) {
  audio->PlayThud();
  audio->PlayThud();
  EXPECT_EQ(Sounding(audio->SFXAudioSources), (std::vector<std::string>{"SFX/Thud", "SFX/Thud"}));

  for (int i = 0; i < 8; ++i) audio->PlayChains();
  ASSERT_EQ(audio->SFXAudioSources.size(), 10u);
  std::set<AudioSource*> distinct(audio->SFXAudioSources.begin(), audio->SFXAudioSources.end());
  EXPECT_EQ(distinct.size(), 10u);
  for (AudioSource* s : audio->SFXAudioSources) {
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(&s->Object(), &audio->Object());
  }
}

TEST_F(KestrinAudioTest, FinishedPlayersAreReusedInPoolOrderAndThePoolNeverShrinks) {
  // Long, short, long, short: after the short ones end, players 1 and 3 are free.
  audio->PlayLevelUp();
  audio->PlayMenuClick();
  audio->PlayLevelUp();
  audio->PlayMeterClick();
  const double shortOnes = std::max(audio->MenuClick->Length, audio->MeterClick->Length);
  // With this margin of half a second, both LevelUps are still sounding after the wait, which ends
  // 0.01 s past the longer of the two short clips.
  ASSERT_GT(audio->LevelUp->Length, shortOnes + 0.5);
  Wait(shortOnes + 0.01);
  EXPECT_EQ(Sounding(audio->SFXAudioSources), (std::vector<std::string>{"SFX/LevelUp", "", "SFX/LevelUp", ""}));

  audio->PlayThud();
  EXPECT_EQ(Sounding(audio->SFXAudioSources), (std::vector<std::string>{"SFX/LevelUp", "SFX/Thud", "SFX/LevelUp", ""}));
  // Slot 1 went to Thud, so Leaves gets slot 3, the last free one; GainCoins then finds none and
  // the pool grows to five.
  audio->PlayLeaves();
  audio->PlayGainCoins();
  EXPECT_EQ(Sounding(audio->SFXAudioSources),
            (std::vector<std::string>{"SFX/LevelUp", "SFX/Thud", "SFX/LevelUp", "SFX/Leaves", "SFX/GainCoins"}));

  // Now all five are silent but the pool keeps its size, and the next effect goes back to slot 0.
  Wait(10);
  EXPECT_EQ(Sounding(audio->SFXAudioSources), std::vector<std::string>(5, ""));
  audio->PlayBasketHit();
  EXPECT_EQ(Sounding(audio->SFXAudioSources), (std::vector<std::string>{"SFX/BasketHit", "", "", "", ""}));
}

TEST_F(KestrinAudioTest, VolumeChangesReachSoundsAlreadyPlaying) {
  audio->PlayMenuMusic();
  audio->PlayChains();
  audio->PlayThud();
  OptionsManager& options = *OptionsManager::Instance();
  struct Case {
    float music, sfx, heardMusic, heardSfx;
  };
  // The last case is out of range on both sides: 1.5 is heard as 1 and -0.2 as 0.
  for (Case c : {Case{0.8f, 0.1f, 0.8f, 0.1f}, Case{0, 1, 0, 1}, Case{1.5f, -0.2f, 1, 0}}) {
    options.MusicVolume = c.music;
    options.SFXVolume = c.sfx;
    audio->RefreshVolume();
    for (AudioSource* s : audio->MusicAudioSources) EXPECT_FLOAT_EQ(s->Volume(), c.heardMusic);
    for (AudioSource* s : audio->SFXAudioSources) EXPECT_FLOAT_EQ(s->Volume(), c.heardSfx);
    // Three sounds play, so three voices, 0 to 2; the first started is the music, and its voice
    // number tells which of them takes the music volume.
    for (size_t voice = 0; voice < 3; ++voice) {
      bool music = Played()[0].voice == static_cast<int>(voice);
      EXPECT_FLOAT_EQ(Recorder().VoiceState(static_cast<int>(voice)).volume, music ? c.heardMusic : c.heardSfx);
    }
  }
  // The second case set the music to 0, which silenced it without stopping the track.
  EXPECT_TRUE(audio->MusicAudioSources[0]->IsPlaying());

  // A player taken later starts at the volume of the moment.
  options.SFXVolume = 0.35f;
  // No RefreshVolume() in between: the volume is read from the options when the play starts.
  audio->PlayLeaves();
  EXPECT_FLOAT_EQ(Played().back().volume, 0.35f);
}

TEST_F(KestrinAudioTest, WithTheOptionsGoneAtShutdownSoundsPlaySilently) {
  audio->PlayMenuMusic();
  // From here both paths, starting a sound and refreshing the volumes, have to do with a null
  // instance, and they take it as volume 0.
  World::Get().Destroy(&OptionsManager::Instance()->Object());
  ASSERT_EQ(OptionsManager::Instance(), nullptr);
  audio->PlayThud();
  audio->RefreshVolume();
  EXPECT_FLOAT_EQ(Played().back().volume, 0);
  EXPECT_FLOAT_EQ(audio->MusicAudioSources[0]->Volume(), 0);
}

TEST_F(KestrinAudioTest, TheManagerFollowsTheMainCamera) {
  SceneObject* camera = World::Get().CreateObject("Main Camera");
  camera->AddComponent<Camera>();
  camera->GetTransform().SetPosition({12, 3, -40});
  // The fixture's Load() ran before this camera existed, so a second one is needed to pick it up.
  audio->Load();
  EXPECT_EQ(audio->FollowTarget(), camera);
  camera->GetTransform().SetPosition({15, 4, -35});
  camera->GetTransform().SetEulerAngles({0, 90, 0});
  FrameLoop frames(World::Get());
  // The camera moved after Load(), so matching its new place shows that the step follows it rather
  // than keeping a position taken at loading.
  frames.Step(0.02);
  EXPECT_EQ(audio->GetTransform().Position(), vec3(15, 4, -35));
  EXPECT_NEAR(audio->GetTransform().EulerAngles().y, 90, 1e-3);

  // When the camera goes, the manager stays where it was.
  World::Get().Destroy(camera);
  frames.Step(0.02);
  EXPECT_EQ(audio->FollowTarget(), nullptr);
  EXPECT_EQ(audio->GetTransform().Position(), vec3(15, 4, -35));
}

TEST_F(KestrinAudioTest, LoadingAgainKeepsThePoolsAndWhatIsPlaying) {
  audio->PlayMenuMusic();
  audio->PlayChains();
  audio->Load();
  audio->RefreshVolume();
  EXPECT_TRUE(audio->MusicPlaying);
  EXPECT_EQ(Sounding(audio->MusicAudioSources), std::vector<std::string>{"Music/MenuMusic1"});
  // One player, the one PlayChains() took: loading neither empties the pool nor adds to it.
  EXPECT_EQ(audio->SFXAudioSources.size(), 1u);
}

}  // namespace
