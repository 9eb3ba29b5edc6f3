#pragma once
// A 128-bit identifier in the usual 36-character hyphenated text form. Random ids (version 4)
// identify the player to outside services and tell tee and basket placements apart.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrin {

struct Guid {
  std::array<uint8_t, 16> Bytes{};

  static Guid NewGuid();
  // Accepts the hyphenated form in either letter case; nothing for any other text.
  static std::optional<Guid> Parse(std::string_view text);

  bool IsEmpty() const;
  // Lower-case hyphenated text, 36 characters.
  std::string ToString() const;

  friend bool operator==(const Guid&, const Guid&) = default;
};

}  // namespace kestrin
