/*
 * Turns a hole, or a name with a list of holes, into a string of 5-bit characters and back.
 * Writing packs the fields as bits, cuts them into 5-bit values, puts kind and version in front
 * and a check value behind, then looks up a character for each. Reading goes the other way and
 * tests characters, kind, length and check before it unpacks a field. PutHole and TakeHole must
 * agree on field order and widths, because the text carries no field marks. Input that fails a
 * test ends in a CodeError.
 */
#include "holegen/HoleCode.h"

#include <cstdint>

#include "holegen/HoleEngine.h"

namespace kestrin {

namespace {

// The first character: 1-15 a hole code of that version, 17-31 a course code of version - 16.
constexpr int kCourseKind = 16;

// Doubling folds a carry out of bit 4 back in: 16 becomes 32, and 32 xor 0x25 is 5. No two inputs
// share a result, which the check relies on.
int Times2(int v) { return ((v << 1) ^ ((v & 16) ? 0x25 : 0)) & 31; }  // in GF(32), x^5 + x^2 + 1

class Bits {
 public:
  void Put(uint64_t value, int count) {
    for (int i = count - 1; i >= 0; --i) bits.push_back(((value >> i) & 1) != 0);
  }
  // 5-bit values, the last one padded with zeros.
  std::vector<int> Values() const {
    std::vector<int> out;
    for (size_t i = 0; i < bits.size(); i += 5) {
      int v = 0;
      for (size_t j = i; j < i + 5; ++j) v = (v << 1) | (j < bits.size() && bits[j] ? 1 : 0);
      out.push_back(v);
    }
    return out;
  }

 private:
  std::vector<bool> bits;
};

class BitReader {
 public:
  BitReader(const std::vector<int>& values, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i)
      for (int b = 4; b >= 0; --b) bits.push_back(((values[i] >> b) & 1) != 0);
  }
  uint64_t Take(int count) {
    uint64_t v = 0;
    // Past the end this yields zeros and `at` stays put, so a short input goes unnoticed here:
    // Parse has to settle the length first.
    for (int i = 0; i < count; ++i) v = (v << 1) | (at < bits.size() && bits[at++] ? 1u : 0u);
    return v;
  }
  bool RestIsZero() const {
    for (size_t i = at; i < bits.size(); ++i)
      if (bits[i]) return false;
    return true;
  }

 private:
  std::vector<bool> bits;
  size_t at = 0;
};

// A hole takes 39 bits: 32 of seed, 3 of biome, 2 each of tee and basket. Put keeps just the low
// bits, so a value too wide for its field is refused first instead of turning into another hole.
void PutHole(Bits& bits, const HoleCode& h) {
  if (h.BiomeTypeId < 0 || h.BiomeTypeId > 7) throw CodeError("a hole's biome is 0 to 7, not " + std::to_string(h.BiomeTypeId));
  const int tee = static_cast<int>(h.Tee), basket = static_cast<int>(h.Basket);
  if (tee < 0 || tee > 3 || basket < 0 || basket > 3) throw CodeError("a hole's tee and basket are 0 to 3");
  bits.Put(static_cast<uint32_t>(h.Seed), 32);
  bits.Put(static_cast<uint64_t>(h.BiomeTypeId), 3);
  bits.Put(static_cast<uint64_t>(tee), 2);
  bits.Put(static_cast<uint64_t>(basket), 2);
}

HoleCode TakeHole(BitReader& bits) {
  HoleCode h;
  // Through uint32_t so that negative seeds survive: -1 is written as 32 one bits and read back as
  // -1.
  h.Seed = static_cast<int32_t>(static_cast<uint32_t>(bits.Take(32)));
  h.BiomeTypeId = static_cast<int>(bits.Take(3));
  h.Tee = static_cast<TeeLength>(bits.Take(2));
  h.Basket = static_cast<BasketLength>(bits.Take(2));
  return h;
}

std::string Characters(const std::vector<int>& values) {
  std::string s;
  for (int v : values) s += codes::Alphabet[static_cast<size_t>(v)];
  return s;
}

// The values of a typed code, or CodeError naming the first character that is not one.
std::vector<int> Values(std::string_view text) {
  std::vector<int> out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '-' || c == ' ') continue;
    // Upper case comes first so that the look-alike tests below also catch 'o', 'i' and 'l'.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'O') c = '0';
    if (c == 'I' || c == 'L') c = '1';
    const size_t at = codes::Alphabet.find(c);
    if (at == std::string_view::npos) {
      const std::string shown = (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
                                    ? "a character"
                                    : "'" + std::string(1, c) + "'";
      // The position counts the text as typed, from 1, separators included: in "1AB-U" the U is at
      // 5.
      throw CodeError(shown + " at position " + std::to_string(i + 1) +
                      " is not a code character (codes use 0-9 and A-Z without U)");
    }
    out.push_back(static_cast<int>(at));
  }
  // Kind and LooksLikeCourse read the first value without asking, so an empty list must not leave
  // here.
  if (out.empty()) throw CodeError("the code is empty");
  return out;
}

// CheckValue returned the doubled interim, so xoring it in leaves 0 for an intact code. Swapping
// neighbours a and b turns 2a ^ b into 2b ^ a, and in this field the two are equal just when a
// equals b.
void Check(const std::vector<int>& values) {
  int interim = 0;
  for (int v : values) interim = Times2(interim) ^ v;
  if (interim != 0)
    throw CodeError("the check character does not match: a character is mistyped or two are swapped");
}

// Kind and version from the first character; a newer layout is refused by name.
void Kind(const std::vector<int>& values, bool course) {
  // '1' is 1, a hole code of version 1; 'H' is 17, a course code of version 17 - 16 = 1. '0' and
  // 'G' (16) would mean version 0 and are refused.
  const int first = values[0];
  if (first == 0 || first == kCourseKind) throw CodeError("this is not a Kestrin hole or course code");
  const bool isCourse = first > kCourseKind;
  const int version = isCourse ? first - kCourseKind : first;
  const int known = isCourse ? CourseCode::Version : HoleCode::Version;
  if (version > known)
    throw CodeError(std::string("the code was made by a newer version of the game (") +
                    (isCourse ? "course" : "hole") + " code version " + std::to_string(version) +
                    "; this game reads version " + std::to_string(known) + ")");
  if (isCourse != course)
    throw CodeError(course ? "this is a hole code, not a course code" : "this is a course code, not a hole code");
}

// The lead byte tells how many continuation bytes must follow: after 0xC3 one is due, and i then
// moves on by 2. A name cut off inside a character fails. An empty string passes, so Text tests
// for that itself.
bool ValidUtf8Name(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int more = 0;
    if (c < 0x20 || c == 0x7f) return false;
    if (c < 0x80) more = 0;
    else if ((c & 0xe0) == 0xc0 && c >= 0xc2) more = 1;
    else if ((c & 0xf0) == 0xe0) more = 2;
    else if ((c & 0xf8) == 0xf0 && c <= 0xf4) more = 3;
    else return false;
    for (int k = 1; k <= more; ++k)
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return false;
    i += static_cast<size_t>(more) + 1;
  }
  return true;
}

}  // namespace

namespace codes {
int CheckValue(const std::vector<int>& body) {
  int interim = 0;
  for (int v : body) interim = Times2(interim) ^ v;
  return Times2(interim);
}
// Values reads the whole text, so a bad character further on gives false even after a course's
// first letter. The check value is not tested here.
bool LooksLikeCourse(std::string_view text) {
  try {
    return Values(text)[0] > kCourseKind;
  } catch (const CodeError&) {
    return false;
  }
}
}  // namespace codes

std::string HoleCode::Text() const {
  Bits bits;
  PutHole(bits, *this);
  // Fills the 39 bits up to 40, exactly eight values; with the version and the check that makes
  // Length. Parse refuses a code in which this bit is set.
  bits.Put(0, 1);  // spare
  std::vector<int> values{Version};
  for (int v : bits.Values()) values.push_back(v);
  values.push_back(codes::CheckValue(values));
  const std::string s = Characters(values);
  return s.substr(0, 5) + "-" + s.substr(5);
}

HoleCode HoleCode::Parse(std::string_view text) {
  const std::vector<int> values = Values(text);
  // Before the length test, so a course code or a newer layout gets its own message instead of a
  // complaint about its length.
  Kind(values, false);
  if (values.size() != static_cast<size_t>(Length))
    throw CodeError("a hole code has " + std::to_string(Length) + " characters, this one has " +
                    std::to_string(values.size()));
  Check(values);
  BitReader bits(values, 1, values.size() - 1);
  HoleCode h = TakeHole(bits);
  if (!bits.RestIsZero()) throw CodeError("the code holds a value this game cannot read");
  return h;
}

HoleRequest HoleCode::Request() const {
  HoleRequest r = HoleRequest::Generated(Seed, BiomeTypeId);
  r.Tee = Tee;
  r.Basket = Basket;
  return r;
}

// Copies four fields without range tests, which PutHole makes when the text is written. RealCourse
// is not carried over.
HoleCode HoleCode::FromRequest(const HoleRequest& request) {
  HoleCode h;
  h.Seed = request.Hole.HoleSeed;
  h.BiomeTypeId = request.BiomeTypeId;
  h.Tee = request.Tee;
  h.Basket = request.Basket;
  return h;
}

std::string CourseCode::Text() const {
  if (Holes.empty() || Holes.size() > static_cast<size_t>(MaxHoles))
    throw CodeError("a course holds 1 to 18 holes, not " + std::to_string(Holes.size()));
  if (Name.empty() || Name.size() > static_cast<size_t>(MaxNameBytes))
    throw CodeError("a course name has 1 to 32 bytes, not " + std::to_string(Name.size()));
  if (!ValidUtf8Name(Name)) throw CodeError("a course name is text without control characters");
  Bits bits;
  for (unsigned char c : Name) bits.Put(c, 8);
  for (const HoleCode& h : Holes) PutHole(bits, h);
  // The name's length is stored less one, so 1 to 32 bytes fit into a value of 0 to 31.
  std::vector<int> values{kCourseKind + Version, static_cast<int>(Holes.size()), static_cast<int>(Name.size()) - 1};
  for (int v : bits.Values()) values.push_back(v);
  values.push_back(codes::CheckValue(values));
  return Characters(values);
}

CourseCode CourseCode::Parse(std::string_view text) {
  const std::vector<int> values = Values(text);
  Kind(values, true);
  Check(values);
  if (values.size() < 4) throw CodeError("a course code has at least 4 characters, this one has " +
                                         std::to_string(values.size()));
  const int holes = values[1];
  if (holes < 1 || holes > MaxHoles)
    throw CodeError("a course holds 1 to 18 holes, this code holds " + std::to_string(holes));
  const int nameBytes = values[2] + 1;
  const size_t bodyBits = static_cast<size_t>(8 * nameBytes + 39 * holes);
  // Three leading values, the body rounded up to whole values, and the check: a 3-byte name with 2
  // holes has 24 + 78 = 102 bits, so 3 + 21 + 1 = 25 characters.
  const size_t expected = 3 + (bodyBits + 4) / 5 + 1;
  if (values.size() != expected)
    throw CodeError("a course code of " + std::to_string(holes) + (holes == 1 ? " hole" : " holes") + " and a " + std::to_string(nameBytes) +
                    "-byte name has " + std::to_string(expected) + " characters, this one has " +
                    std::to_string(values.size()));
  BitReader bits(values, 3, values.size() - 1);
  CourseCode c;
  for (int i = 0; i < nameBytes; ++i) c.Name += static_cast<char>(bits.Take(8));
  for (int i = 0; i < holes; ++i) c.Holes.push_back(TakeHole(bits));
  // Padding must be zero as Text writes it, or several codes could stand for one course. The name
  // is tested again because a matching check says nothing about its bytes.
  if (!bits.RestIsZero() || !ValidUtf8Name(c.Name)) throw CodeError("the code holds a value this game cannot read");
  return c;
}

}  // namespace kestrin
