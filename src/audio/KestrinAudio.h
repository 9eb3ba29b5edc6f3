#pragma once
// The game's music and sound effects: two growing pools of players on the manager's own
// object, the two option volumes, and one operation per sound so that callers never touch
// clips.
#include <vector>

#include "core/Singleton.h"
#include "platform/Audio.h"
#include "platform/Handle.h"
#include "platform/Random.h"

namespace kestrin {

class KestrinAudio : public Singleton<KestrinAudio> {
 public:
  // Never shrink: each holds as many players as were ever sounding at once.
  std::vector<AudioSource*> MusicAudioSources;
  std::vector<AudioSource*> SFXAudioSources;
  // A track has been started and not stopped since.
  bool MusicPlaying = false;

  AudioClipPtr MenuMusic1, HoleMusic1, HoleMusic2, HoleMusic3, HoleMusic4, HoleMusic5, ResultMusic;
  AudioClipPtr BlipClick, BlipSelect, MenuClick, Throw, Chains, ChaChing, LevelUp, GainCoins, MeterClick, Thud, Leaves,
      BasketHit;

  // Seeds the hole-track draw, follows the main camera and loads every clip.
  void Load();
  // Music players take MusicVolume, effects players SFXVolume; also while they sound.
  void RefreshVolume();

  void PlayMusic(const AudioClipPtr& sound, bool loop);
  void PlaySFX(const AudioClipPtr& sound, bool loop);
  void StopMusic();

  // Each starts its track only when no track is playing.
  void PlayMenuMusic();
  void PlayResultMusic();
  void PlayRandomHoleMusic();

  void PlayBlipClick();
  void PlayBlipSelect();
  void PlayMenuClick();
  void PlayMenuGood();
  void PlayMenuBad();
  void PlayThrow();
  void PlayChains();
  void PlayPurchase();
  void PlayLevelUp();
  void PlayGainCoins();
  void PlayMeterClick();
  void PlayThud();
  void PlayLeaves();
  void PlayBasketHit();

  // The object the manager follows (the scene's main camera); none before Load found one.
  SceneObject* FollowTarget() const { return followTarget.Get(); }

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  void PlayOn(std::vector<AudioSource*>& pool, float volume, const AudioClipPtr& sound, bool loop);
  static float MusicVolume();
  static float SFXVolume();

  Random rand;
  Handle<SceneObject> followTarget;
};

}  // namespace kestrin
