// The real sound: one SDL2_mixer channel per player, clips decoded once and kept.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>

#include "platform/Audio.h"
#include "platform/Log.h"

namespace kestrin {

namespace {

class SdlMixerAudio : public AudioBackend {
 public:
  // Playback is halted before the chunks are freed, since a running channel still reads its
  // chunk's samples. Failed clips sit in the map as null and are skipped.
  ~SdlMixerAudio() override {
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks)
      if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  const char* Name() const override { return "SDL2_mixer"; }

  // Voices are channel numbers. A released one is reused first, the latest released before older
  // ones; otherwise the mixer grows by one channel. After voices 0 and 1, releasing 0 makes the
  // next call return 0 again, and the one after that returns 2.
  int CreateVoice() override {
    if (!free.empty()) {
      int voice = free.back();
      free.pop_back();
      return voice;
    }
    int voice = channels++;
    Mix_AllocateChannels(channels);
    return voice;
  }

  void ReleaseVoice(int voice) override {
    Mix_HaltChannel(voice);
    free.push_back(voice);
  }

  void Play(int voice, const AudioClip& clip, bool loop, float volume) override {
    Mix_Chunk* chunk = Chunk(clip);
    // With no chunk, the voice is left as it was.
    if (!chunk) return;
    Mix_Volume(voice, Scale(volume));
    Mix_PlayChannel(voice, chunk, loop ? -1 : 0);
  }

  void Stop(int voice) override { Mix_HaltChannel(voice); }
  void SetVolume(int voice, float volume) override { Mix_Volume(voice, Scale(volume)); }
  bool IsPlaying(int voice) const override { return Mix_Playing(voice) != 0; }

 private:
  // Clamps, then rounds to the mixer's range of 0 to 128: 0.7 gives 89.6, plus 0.5 is 90.1, cut to
  // 90.
  static int Scale(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

  Mix_Chunk* Chunk(const AudioClip& clip) {
    auto found = chunks.find(clip.Path);
    if (found != chunks.end()) return found->second;
    Mix_Chunk* chunk = Mix_LoadWAV(clip.Path.c_str());
    // A file that does not decode is reported once and then stays silent.
    if (!chunk) Log::Warning("Audio: cannot decode \"" + clip.Path + "\": " + Mix_GetError());
    // A null result is stored too, so the next lookup finds it and does not open the file again.
    chunks[clip.Path] = chunk;
    return chunk;
  }

  std::map<std::string, Mix_Chunk*> chunks;
  std::vector<int> free;
  int channels = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateSdlMixerBackend(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    error = Mix_GetError();
    // Balances the SDL_InitSubSystem call above.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // SDL_mixer opens with channels already allocated; dropping them makes its count agree with the
  // backend's own, which starts at 0.
  Mix_AllocateChannels(0);
  return std::make_unique<SdlMixerAudio>();
}

bool Audio::UseSdlMixer() {
  if (!Recorder()) return true;  // already open
  std::string error;
  auto backend = CreateSdlMixerBackend(error);
  if (!backend) {
    Log::Warning("Audio: no sound device (" + error + "); the game plays silently.");
    return false;
  }
  Use(std::move(backend));
  return true;
}

}  // namespace kestrin
