/*
 * Turns requests for named sounds into playing AudioSource components. Load fills the clip fields,
 * the per-sound operations hand a clip to PlayMusic or PlaySFX, and both end in PlayOn, which
 * picks or adds a player in the matching pool. The three track starters share MusicPlaying, so
 * changing tracks needs StopMusic in between. Flight sounds arrive through an event subscription
 * made in Awake, and LateUpdate keeps this object at the followed camera's pose.
 */
#include "audio/KestrinAudio.h"

#include "flight/FlightSounds.h"
#include "options/OptionsManager.h"
#include "platform/Time.h"
#include "platform/render/Camera.h"

namespace kestrin {

namespace {
// Keeps the low 32 bits of the tick count, the part that changes fastest; the seed may come out
// negative.
int32_t ClockSeed() { return static_cast<int32_t>(static_cast<uint64_t>(WallClock::Ticks())); }
}  // namespace

void KestrinAudio::Awake() {
  Singleton::Awake();
  // Once per process: the handler finds whichever manager is alive when a disc hits something.
  static const EventToken flightSounds = FlightSounds::Requested().Add([](FlightSound sound) {
    // Capturing this instead could leave a dangling pointer, because the static subscription is
    // made once and can outlive the manager that made it.
    KestrinAudio* audio = KestrinAudio::Instance();
    if (!audio) return;
    switch (sound) {
      case FlightSound::Chains:
        audio->PlayChains();
        break;
      case FlightSound::BasketHit:
        audio->PlayBasketHit();
        break;
      case FlightSound::Leaves:
        audio->PlayLeaves();
        break;
      case FlightSound::Thud:
        audio->PlayThud();
        break;
    }
  });
  (void)flightSounds;
}

// Load reseeds too, so the draw is seeded from the clock whichever of the two has run, and the
// later one sets the sequence.
void KestrinAudio::Start() { rand.Reseed(ClockSeed()); }

void KestrinAudio::Load() {
  rand.Reseed(ClockSeed());

  // The players sit on this object, so effects sound where the camera is.
  if (Camera* camera = Camera::Main()) followTarget = &camera->Object();

  auto music = [](const char* name) { return Audio::LoadClip(std::string("Music/") + name); };
  auto sfx = [](const char* name) { return Audio::LoadClip(std::string("SFX/") + name); };
  MenuMusic1 = music("MenuMusic1");
  HoleMusic1 = music("HoleMusic1");
  HoleMusic2 = music("HoleMusic2");
  HoleMusic3 = music("HoleMusic3");
  HoleMusic4 = music("HoleMusic4");
  HoleMusic5 = music("HoleMusic5");
  ResultMusic = music("ResultMusic");
  BlipClick = sfx("BlipClick");
  BlipSelect = sfx("BlipSelect");
  MenuClick = sfx("MenuClick");
  Throw = sfx("Throw");
  Chains = sfx("Chains");
  ChaChing = sfx("ChaChing");
  LevelUp = sfx("LevelUp");
  GainCoins = sfx("GainCoins");
  MeterClick = sfx("MeterClick");
  Thud = sfx("Thud");
  Leaves = sfx("Leaves");
  BasketHit = sfx("BasketHit");
}

void KestrinAudio::LateUpdate() {
  // When the handle yields no object, this one keeps its last pose.
  if (SceneObject* target = followTarget.Get())
    GetTransform().SetPositionAndRotation(target->GetTransform().Position(), target->GetTransform().Rotation());
}

// Once the options are gone (only while the game shuts down) nothing more is heard.
float KestrinAudio::MusicVolume() {
  OptionsManager* options = OptionsManager::Instance();
  return options ? options->MusicVolume : 0;
}
float KestrinAudio::SFXVolume() {
  OptionsManager* options = OptionsManager::Instance();
  return options ? options->SFXVolume : 0;
}

// Needed after a volume option changes: PlayOn reads the volume only when a sound starts, so a
// looping track would otherwise stay at its old level.
void KestrinAudio::RefreshVolume() {
  for (AudioSource* source : MusicAudioSources) source->SetVolume(MusicVolume());
  for (AudioSource* source : SFXAudioSources) source->SetVolume(SFXVolume());
}

// Takes the first idle player and adds a component only when all are busy. With two players
// sounding, a third sound adds a third; once one of them ends, the next sound reuses it. The pool
// holds plain pointers, so these components must stay on the object as long as the pool is used.
void KestrinAudio::PlayOn(std::vector<AudioSource*>& pool, float volume, const AudioClipPtr& sound, bool loop) {
  AudioSource* player = nullptr;
  for (AudioSource* source : pool) {
    if (!source->IsPlaying()) {
      player = source;
      break;
    }
  }
  if (!player) {
    player = Object().AddComponent<AudioSource>();
    pool.push_back(player);
  }
  // All settings are written again because a reused player still carries the loop flag, clip and
  // volume of its previous sound.
  player->Loop = loop;
  player->Clip = sound;
  player->SetVolume(volume);
  player->Play();
}

// Leaves MusicPlaying alone, so a direct call can sound over a running track and does not hold
// back the track starters.
void KestrinAudio::PlayMusic(const AudioClipPtr& sound, bool loop) {
  PlayOn(MusicAudioSources, MusicVolume(), sound, loop);
}
void KestrinAudio::PlaySFX(const AudioClipPtr& sound, bool loop) { PlayOn(SFXAudioSources, SFXVolume(), sound, loop); }

void KestrinAudio::StopMusic() {
  for (AudioSource* source : MusicAudioSources) source->Stop();
  // Without this reset the track starters would keep returning early, although the players are
  // silent.
  MusicPlaying = false;
}

void KestrinAudio::PlayMenuMusic() {
  if (MusicPlaying) return;
  MusicPlaying = true;
  PlayMusic(MenuMusic1, true);
}

void KestrinAudio::PlayResultMusic() {
  // The flag does not tell which track is on: called during the menu music, this does nothing
  // until StopMusic has run.
  if (MusicPlaying) return;
  MusicPlaying = true;
  PlayMusic(ResultMusic, true);
}

void KestrinAudio::PlayRandomHoleMusic() {
  if (MusicPlaying) return;
  // Next's upper bound is exclusive: 6 lets the fifth track play.
  const AudioClipPtr* tracks[] = {&HoleMusic1, &HoleMusic2, &HoleMusic3, &HoleMusic4, &HoleMusic5};
  // A draw of 1 gives HoleMusic1 at index 0 and a draw of 5 gives HoleMusic5 at index 4. Nothing
  // remembers the last draw, so a track may repeat.
  int k = rand.Next(1, 6);
  PlayMusic(*tracks[k - 1], true);
  MusicPlaying = true;
}

void KestrinAudio::PlayBlipClick() { PlaySFX(BlipClick, false); }
void KestrinAudio::PlayBlipSelect() { PlaySFX(BlipSelect, false); }
void KestrinAudio::PlayMenuClick() { PlaySFX(MenuClick, false); }
// The good and bad menu sounds reuse BlipSelect and BlipClick, so replacing either clip changes
// both of its uses.
void KestrinAudio::PlayMenuGood() { PlaySFX(BlipSelect, false); }
void KestrinAudio::PlayMenuBad() { PlaySFX(BlipClick, false); }
void KestrinAudio::PlayThrow() { PlaySFX(Throw, false); }
void KestrinAudio::PlayChains() { PlaySFX(Chains, false); }
void KestrinAudio::PlayPurchase() { PlaySFX(ChaChing, false); }
void KestrinAudio::PlayLevelUp() { PlaySFX(LevelUp, false); }
void KestrinAudio::PlayGainCoins() { PlaySFX(GainCoins, false); }
void KestrinAudio::PlayMeterClick() { PlaySFX(MeterClick, false); }
void KestrinAudio::PlayThud() { PlaySFX(Thud, false); }
void KestrinAudio::PlayLeaves() { PlaySFX(Leaves, false); }
void KestrinAudio::PlayBasketHit() { PlaySFX(BasketHit, false); }

}  // namespace kestrin
