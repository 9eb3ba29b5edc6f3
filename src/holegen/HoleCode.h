#pragma once
// Hole and course codes: a hole (seed, biome, tee and basket) or a course (a name and 1 to 18
// holes) as a short text a player can read aloud or type on a phone. The alphabet has no I, L,
// O or U; the last character is a check (Damm's scheme over GF(32)) that catches any one wrong
// character and any two neighbours swapped. The first character says what the code is and which
// version of the layout it uses, so a newer game's code is refused by name, not misread.
//
// Hole code: 10 characters, shown as two groups of five ("1ABCD-EFGHJ"). Course code: the same
// alphabet, longer, one per course. Input is read case-blind, with '-' and spaces ignored, and
// O, I, L read as 0, 1, 1.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/CourseRecords.h"

namespace kestrin {

struct HoleRequest;

struct HoleCode {
  int Seed = 0;
  int BiomeTypeId = 0;  // 0..7
  TeeLength Tee = TeeLength::White;
  BasketLength Basket = BasketLength::White;

  static constexpr int Version = 1;  // the newest layout this game reads and writes
  static constexpr int Length = 10;  // characters, without the group separator

  bool operator==(const HoleCode&) const = default;

  // The code as shown: two groups of five joined by '-'.
  std::string Text() const;
  // Throws CodeError, saying what is wrong, for anything that is not a hole code.
  static HoleCode Parse(std::string_view text);
  // The request that builds this hole (a generated hole, never the lab or the fixed one).
  HoleRequest Request() const;
  static HoleCode FromRequest(const HoleRequest& request);
};

struct CourseCode {
  std::string Name;  // 1 to 32 bytes of UTF-8, no control characters
  std::vector<HoleCode> Holes;  // 1 to 18

  static constexpr int Version = 1;
  static constexpr int MaxHoles = 18;
  static constexpr int MaxNameBytes = 32;

  bool operator==(const CourseCode&) const = default;

  // Throws CodeError when the name or the number of holes cannot go into a code.
  std::string Text() const;
  static CourseCode Parse(std::string_view text);
};

class CodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace codes {
// The readable alphabet, value 0 to 31.
inline constexpr std::string_view Alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
// The check character that completes `body` (values 0..31 each).
int CheckValue(const std::vector<int>& body);
// Whether a text reads as a course code (its first character) rather than a hole code.
bool LooksLikeCourse(std::string_view text);
}  // namespace codes

}  // namespace kestrin
