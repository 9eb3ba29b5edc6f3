/*
 * Makes random version 4 ids and converts ids to and from text. Parse and ToString share one
 * layout, so text from ToString parses back to the same bytes.
 */
#include "model/Guid.h"

#include <random>

namespace kestrin {

Guid Guid::NewGuid() {
  // Ids must differ between devices and runs, so they come from the system's entropy source,
  // never from a seeded generator.
  static std::random_device entropy;
  Guid guid;
  for (size_t i = 0; i < guid.Bytes.size(); i += 4) {
    // Four 32-bit draws fill the 16 bytes, lowest byte of each word first.
    uint32_t word = entropy();
    for (size_t k = 0; k < 4; ++k) guid.Bytes[i + k] = static_cast<uint8_t>(word >> (8 * k));
  }
  // The high nibble becomes the version, 4: 0xAB turns into 0x4B. Below, the top two bits become
  // binary 10, the variant.
  guid.Bytes[6] = static_cast<uint8_t>((guid.Bytes[6] & 0x0F) | 0x40);
  guid.Bytes[8] = static_cast<uint8_t>((guid.Bytes[8] & 0x3F) | 0x80);
  return guid;
}

std::optional<Guid> Guid::Parse(std::string_view text) {
  if (text.size() != 36) return std::nullopt;
  Guid guid;
  size_t byte = 0;
  for (size_t i = 0; i < text.size();) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (text[i] != '-') return std::nullopt;
      ++i;
      continue;
    }
    auto nibble = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    // With length 36 and hyphens skipped, digit pairs start at even offsets within each group, so
    // i + 1 stays at most 35.
    int hi = nibble(text[i]), lo = nibble(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    guid.Bytes[byte++] = static_cast<uint8_t>(hi * 16 + lo);
    i += 2;
  }
  return guid;
}

bool Guid::IsEmpty() const {
  for (uint8_t b : Bytes)
    if (b) return false;
  return true;
}

std::string Guid::ToString() const {
  static const char* digits = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (size_t i = 0; i < Bytes.size(); ++i) {
    // Hyphens before these bytes fall at text positions 8, 13, 18 and 23, where Parse expects
    // them.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += digits[Bytes[i] >> 4];
    text += digits[Bytes[i] & 0x0F];
  }
  return text;
}

}  // namespace kestrin
