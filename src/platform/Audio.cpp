/*
 * Plays sounds through one replaceable backend that every audio source shares. A source asks for a
 * voice on its first Play and remembers the generation it came from; replacing the backend raises
 * the generation, so old voice numbers are ignored and the next Play gets a new one. The null
 * backend makes no sound but records what was played and works out from the clock what would still
 * be sounding. Clips are found by name in the assets folder, with their length read from the WAV
 * header.
 */
#include "platform/Audio.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace kestrin {

namespace {
// Never destroyed: players may release their voices while statics are torn down at exit.
AudioBackend*& Current() {
  static AudioBackend* backend = new NullAudio();
  return backend;
}
unsigned generationCount = 1;

// Takes ownership of the new backend, which must not be null because Backend() dereferences it.
// Raising the count is what makes sources drop voices of the deleted one.
void Replace(std::unique_ptr<AudioBackend> next) {
  delete Current();
  Current() = next.release();
  ++generationCount;
}

// NaN fails the comparison and becomes 0, as negative values do.
float ClampVolume(float v) { return v >= 0 ? std::min(v, 1.0f) : 0.0f; }

uint32_t ReadU32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t ReadU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

// ---- null backend ----

int NullAudio::CreateVoice() {
  // Slots are not removed or reused, even on release, so a voice number stays a valid index.
  voices.emplace_back();
  return static_cast<int>(voices.size()) - 1;
}

void NullAudio::ReleaseVoice(int voice) { Stop(voice); }

void NullAudio::Play(int voice, const AudioClip& clip, bool loop, float volume) {
  Voice& v = voices.at(static_cast<size_t>(voice));
  v = Voice{clip.Name, loop, volume, Time::Now(), clip.Length, true};
  history.push_back(Played{voice, clip.Name, loop, volume, Time::Now()});
}

void NullAudio::Stop(int voice) { voices.at(static_cast<size_t>(voice)).playing = false; }

void NullAudio::SetVolume(int voice, float volume) { voices.at(static_cast<size_t>(voice)).volume = volume; }

bool NullAudio::IsPlaying(int voice) const {
  const Voice& v = voices.at(static_cast<size_t>(voice));
  if (!v.playing) return false;
  // A clip of unknown length plays until it is stopped.
  return v.loop || v.length <= 0 || Time::Now() - v.started < v.length;
}

std::vector<std::string> NullAudio::Sounding() const {
  std::vector<std::string> out;
  for (size_t i = 0; i < voices.size(); ++i)
    if (IsPlaying(static_cast<int>(i))) out.push_back(voices[i].clip);
  return out;
}

void NullAudio::FinishAll() {
  // Looping voices keep playing, since they have no end to reach.
  for (Voice& v : voices)
    if (!v.loop) v.playing = false;
}

// ---- players ----

int AudioSource::Voice() {
  // Runs when the source has no voice from the current backend. The stored volume is passed on
  // because the new voice knows nothing of it.
  if (generation != Audio::Generation()) {
    voice = Audio::Backend().CreateVoice();
    generation = Audio::Generation();
    Audio::Backend().SetVolume(voice, volume);
  }
  return voice;
}

void AudioSource::SetVolume(float value) {
  volume = ClampVolume(value);
  if (generation == Audio::Generation()) Audio::Backend().SetVolume(voice, volume);
}

void AudioSource::Play() {
  if (!Clip) return;
  Audio::Backend().Play(Voice(), *Clip, Loop, volume);
}

void AudioSource::Stop() {
  if (generation == Audio::Generation()) Audio::Backend().Stop(voice);
}

bool AudioSource::IsPlaying() const { return generation == Audio::Generation() && Audio::Backend().IsPlaying(voice); }

void AudioSource::OnDestroy() {
  if (generation == Audio::Generation()) Audio::Backend().ReleaseVoice(voice);
  // The count starts at 1, so 0 marks the source as having no voice; a later Play would create
  // one.
  generation = 0;
}

// ---- the facade ----

void Audio::Use(std::unique_ptr<AudioBackend> backend) { Replace(std::move(backend)); }

void Audio::UseNull() { Replace(std::make_unique<NullAudio>()); }

AudioBackend& Audio::Backend() { return *Current(); }

NullAudio* Audio::Recorder() { return dynamic_cast<NullAudio*>(Current()); }

unsigned Audio::Generation() { return generationCount; }

AudioClipPtr Audio::LoadClip(const std::string& resource) {
  namespace fs = std::filesystem;
  fs::path relative(resource);
  // Resource names stay inside the assets folder.
  bool inside = !resource.empty() && relative.is_relative() &&
                std::none_of(relative.begin(), relative.end(), [](const fs::path& p) { return p == ".."; });
  if (inside) {
    // The .wav file wins if both exist. An .ogg has no RIFF header, so its length is 0, meaning
    // unknown.
    for (const char* ext : {".wav", ".ogg"}) {
      fs::path file = Files::AssetsFolder() / (resource + ext);
      std::error_code ec;
      if (fs::is_regular_file(file, ec))
        return std::make_shared<AudioClip>(resource, file.string(), WavLength(file.string()));
    }
  }
  Log::Warning("Audio: no sound \"" + resource + "\" in " + Files::AssetsFolder().string() + ".");
  return nullptr;
}

double Audio::WavLength(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char header[12];
  if (!in.read(reinterpret_cast<char*>(header), 12) || std::memcmp(header, "RIFF", 4) ||
      std::memcmp(header + 8, "WAVE", 4))
    return 0;
  uint32_t byteRate = 0;
  unsigned char chunk[8];
  while (in.read(reinterpret_cast<char*>(chunk), 8)) {
    uint32_t size = ReadU32(chunk + 4);
    if (!std::memcmp(chunk, "fmt ", 4)) {
      unsigned char fmt[16];
      if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return 0;
      byteRate = ReadU32(fmt + 8);
      if (ReadU16(fmt) != 1) return 0;  // PCM only
      // 16 bytes of the chunk are already read, and odd-sized chunks are followed by a padding
      // byte: size 18 skips 2 more.
      in.seekg(size - 16 + (size & 1), std::ios::cur);
    } else if (!std::memcmp(chunk, "data", 4)) {
      // Length is data bytes over bytes per second: 88200 / 176400 = 0.5 seconds. A data chunk
      // before "fmt " gives 0.
      return byteRate ? static_cast<double>(size) / byteRate : 0;
    } else {
      in.seekg(size + (size & 1), std::ios::cur);
    }
  }
  return 0;
}

}  // namespace kestrin
