#pragma once
// Sound: clips loaded from the packaged assets, players (AudioSource components) that play
// them, and the backend that mixes them. The null backend is the default: it plays nothing
// and records what would have played, so the game runs in tests and on machines without a
// sound card. The window switches to SDL2_mixer when it opens.
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace kestrin {

// A sound file of the packaged assets. Clips are shared by every player that plays them.
class AudioClip {
 public:
  AudioClip(std::string name, std::string path, double length)
      : Name(std::move(name)), Path(std::move(path)), Length(length) {}
  const std::string Name;  // the resource name, "SFX/Chains"
  const std::string Path;  // the file on disk
  const double Length;     // seconds; 0 when the file does not say
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// What mixes and outputs sound. A voice is one player's channel.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* Name() const = 0;
  virtual int CreateVoice() = 0;
  virtual void ReleaseVoice(int voice) = 0;
  virtual void Play(int voice, const AudioClip& clip, bool loop, float volume) = 0;
  virtual void Stop(int voice) = 0;
  virtual void SetVolume(int voice, float volume) = 0;
  virtual bool IsPlaying(int voice) const = 0;
};

// Plays nothing and records everything. A clip counts as playing for its length in game
// time (Time::Now), a looping one until it is stopped.
class NullAudio : public AudioBackend {
 public:
  struct Voice {
    std::string clip;  // empty: never played
    bool loop = false;
    float volume = 1;
    double started = 0;
    double length = 0;
    bool playing = false;
  };
  // One entry per Play, in order.
  struct Played {
    int voice;
    std::string clip;
    bool loop;
    float volume;
    double time;
  };

  const char* Name() const override { return "null"; }
  int CreateVoice() override;
  void ReleaseVoice(int voice) override;
  void Play(int voice, const AudioClip& clip, bool loop, float volume) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  bool IsPlaying(int voice) const override;

  const std::vector<Played>& History() const { return history; }
  const Voice& VoiceState(int voice) const { return voices.at(static_cast<size_t>(voice)); }
  // Clips sounding now, one entry per voice.
  std::vector<std::string> Sounding() const;
  // Lets every non-looping sound end now, as if its time had run out.
  void FinishAll();

 private:
  std::vector<Voice> voices;
  std::vector<Played> history;
};

// An audio player on a scene object: a clip, a loop flag and a volume.
class AudioSource : public Component {
 public:
  AudioClipPtr Clip;
  bool Loop = false;

  float Volume() const { return volume; }
  // 0 to 1 (out-of-range values are clamped); changes a sound that is already playing.
  void SetVolume(float value);
  // Starts the clip from its beginning (restarts it when it is playing). Without a clip
  // nothing plays.
  void Play();
  void Stop();
  bool IsPlaying() const;

  void OnDisable() override { Stop(); }
  void OnDestroy() override;

 private:
  int Voice();
  int voice = -1;
  unsigned generation = 0;  // the backend the voice belongs to
  float volume = 1;
};

class Audio {
 public:
  // Opens the sound device through SDL2_mixer (the mixer backend library defines it). Without
  // one (no card, a CI machine) it logs a warning, keeps the null backend and returns false.
  static bool UseSdlMixer();
  // Makes `backend` the sound device; every voice of the old one is gone.
  static void Use(std::unique_ptr<AudioBackend> backend);
  // A fresh null backend (tests start each case with an empty record).
  static void UseNull();
  static AudioBackend& Backend();
  // The null backend when it is the active one, else nullptr.
  static NullAudio* Recorder();
  // Switches back to the null backend, closing the device.
  static void Shutdown() { UseNull(); }
  // Increases whenever the backend changes; players re-acquire their voice.
  static unsigned Generation();

  // A clip from the packaged assets by resource name ("Music/MenuMusic1"), with any of the
  // extensions .wav, .ogg. nullptr and a warning when no such file exists.
  static AudioClipPtr LoadClip(const std::string& resource);
  // Length in seconds of a PCM WAV file; 0 when it is not one.
  static double WavLength(const std::string& path);
};

}  // namespace kestrin
