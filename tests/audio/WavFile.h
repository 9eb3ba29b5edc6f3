/*
 * Loads a whole file into memory, walks its RIFF chunks and splits the samples into two float
 * channels. ReadWav takes the format from the fmt chunk, needs it to decode the data chunk and
 * returns there, so fmt has to come first.
 */
#pragma once
// Reads the 16-bit PCM WAV files the sound generator writes, for the tests that listen to them.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace kestrin::testing {

struct WavFile {
  int rate = 0, channels = 0, bits = 0;
  std::vector<float> left, right;  // -1..1
  double Seconds() const { return rate ? static_cast<double>(left.size()) / rate : 0; }
};

// Appends to out's channels, so pass a fresh WavFile. A file that cannot be opened yields no bytes
// and fails the size test below.
inline bool ReadWav(const std::string& path, WavFile& out) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u32 = [&](size_t at) {
    uint32_t v;
    std::memcpy(&v, &bytes[at], 4);
    return v;
  };
  auto u16 = [&](size_t at) {
    uint16_t v;
    std::memcpy(&v, &bytes[at], 2);
    return v;
  };
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) || std::memcmp(&bytes[8], "WAVE", 4)) return false;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    uint32_t size = u32(at + 4);
    if (!std::memcmp(&bytes[at], "fmt ", 4)) {
      out.channels = u16(at + 10);
      out.rate = static_cast<int>(u32(at + 12));
      out.bits = u16(at + 22);
    } else if (!std::memcmp(&bytes[at], "data", 4)) {
      if (out.bits != 16 || out.channels < 1 || at + 8 + size > bytes.size()) return false;
      size_t frames = size / (2 * out.channels);
      for (size_t i = 0; i < frames; ++i) {
        int16_t l, r;
        std::memcpy(&l, &bytes[at + 8 + i * 2 * out.channels], 2);
        // Right is the last channel: in mono that is the left sample again, in stereo the one 2
        // bytes on.
        std::memcpy(&r, &bytes[at + 8 + i * 2 * out.channels + 2 * (out.channels - 1)], 2);
        out.left.push_back(l / 32768.0f);
        out.right.push_back(r / 32768.0f);
      }
      return true;
    }
    // Chunks are padded to an even length: a size of 5 advances 8 + 5 + 1 = 14 bytes.
    at += 8 + size + (size & 1);
  }
  return false;
}

}  // namespace kestrin::testing
