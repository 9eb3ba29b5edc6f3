// kestrin-tool code: hole and course codes, made and read back, and the daily hole.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ToolCommands.h"
#include "holegen/DailyHole.h"
#include "holegen/HoleCode.h"

namespace kestrin {
namespace {

// The position in this table is the number that MakeHole casts to a tee or basket length and that
// HoleFields casts back, so reordering the names would change what a code is said to hold. Length
// loops over exactly these four.
const char* kLengths[] = {"red", "white", "blue", "gold"};

// The code is both the exit status and the choice of stream: 0 is requested help and goes to
// stdout, anything else is an error and goes to stderr.
int Usage(int code) {
  std::fputs(
      "Usage: kestrin-tool code hole --seed N --biome B [--tee red|white|blue|gold] [--basket red|white|blue|gold]\n"
      "       kestrin-tool code course NAME CODE...     (1 to 18 hole codes)\n"
      "       kestrin-tool code decode CODE             (what a hole or course code holds, as JSON)\n"
      "       kestrin-tool code daily [--date YYYY-MM-DD] (the day's hole; default today, UTC)\n",
      code ? stderr : stdout);
  return code;
}

// Status 1 means the command line was well formed but a code in it could not be used; BadArgument
// returns 2 and repeats the usage.
int Refuse(const std::string& why) {
  std::fprintf(stderr, "kestrin-tool code: %s.\n", why.c_str());
  return 1;
}

int BadArgument(const std::string& why) {
  std::fprintf(stderr, "kestrin-tool code: %s.\n", why.c_str());
  return Usage(2);
}

// Appends to the caller's object, and ordered_json keeps insertion order, so keys set earlier,
// such as "kind" or "date", are printed first.
void HoleFields(nlohmann::ordered_json& j, const HoleCode& h) {
  j["code"] = h.Text();
  j["seed"] = h.Seed;
  j["biome"] = h.BiomeTypeId;
  j["tee"] = kLengths[static_cast<int>(h.Tee)];
  j["basket"] = kLengths[static_cast<int>(h.Basket)];
}

// Writes out only on success. Comparing used with the length rejects trailing text: "12x" stops at
// 2 of 3 characters. stoll throws when there are no digits or the value overflows, and the catch
// turns both into false.
bool ParseInt(const std::string& text, int& out) {
  try {
    size_t used = 0;
    const long long v = std::stoll(text, &used);
    if (used != text.size() || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
  } catch (...) {
    return false;
  }
}

// Returns -1 for an unknown name, which callers must test before casting to an enum.
int Length(const std::string& name) {
  for (int i = 0; i < 4; ++i)
    if (name == kLengths[i]) return i;
  return -1;
}

int MakeHole(const std::vector<std::string>& args) {
  HoleCode h;
  bool seed = false, biome = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Each option takes a value, and this is checked before the name, so an unknown option in last
    // place is reported as lacking a value.
    if (i + 1 >= args.size()) return BadArgument(a + " needs a value");
    const std::string& v = args[++i];
    if (a == "--seed") {
      if (!ParseInt(v, h.Seed)) return BadArgument("--seed must be a whole number, not '" + v + "'");
      seed = true;
    } else if (a == "--biome") {
      if (!ParseInt(v, h.BiomeTypeId) || h.BiomeTypeId < 0 || h.BiomeTypeId > 7)
        return BadArgument("--biome must be 0 to 7, not '" + v + "'");
      biome = true;
    } else if (a == "--tee" || a == "--basket") {
      const int length = Length(v);
      if (length < 0) return BadArgument(a + " is red, white, blue or gold, not '" + v + "'");
      if (a == "--tee") h.Tee = static_cast<TeeLength>(length);
      else h.Basket = static_cast<BasketLength>(length);
    } else {
      return BadArgument("unknown option '" + a + "'");
    }
  }
  // Tee and basket may be left out; they then keep the values a new HoleCode starts with.
  if (!seed || !biome) return BadArgument("--seed and --biome are required");
  std::cout << h.Text() << "\n";
  return 0;
}

int MakeCourse(const std::vector<std::string>& args) {
  if (args.size() < 2) return BadArgument("code course needs a name and hole codes");
  CourseCode c;
  c.Name = args[1];
  for (size_t i = 2; i < args.size(); ++i) {
    try {
      c.Holes.push_back(HoleCode::Parse(args[i]));
    } catch (const CodeError& e) {
      // The first hole code sits at args[2], so i - 1 counts holes from 1.
      return Refuse("hole " + std::to_string(i - 1) + " (" + args[i] + "): " + e.what());
    }
  }
  try {
    // Holes are not counted here; Text runs inside the try so that a CodeError it raises ends as a
    // refusal with status 1.
    std::cout << c.Text() << "\n";
  } catch (const CodeError& e) {
    return Refuse(e.what());
  }
  return 0;
}

int Decode(const std::vector<std::string>& args) {
  if (args.size() != 2) return BadArgument("code decode needs one code");
  try {
    nlohmann::ordered_json j;
    if (codes::LooksLikeCourse(args[1])) {
      const CourseCode c = CourseCode::Parse(args[1]);
      j["kind"] = "course";
      j["version"] = CourseCode::Version;
      // The code is encoded again from the parsed value, not echoed from the argument.
      j["code"] = c.Text();
      j["name"] = c.Name;
      j["holes"] = nlohmann::ordered_json::array();
      for (const HoleCode& h : c.Holes) {
        nlohmann::ordered_json hole;
        HoleFields(hole, h);
        j["holes"].push_back(hole);
      }
    } else {
      const HoleCode h = HoleCode::Parse(args[1]);
      j["kind"] = "hole";
      j["version"] = HoleCode::Version;
      HoleFields(j, h);
    }
    std::cout << j.dump() << "\n";
    return 0;
  } catch (const CodeError& e) {
    return Refuse(e.what());
  }
}

int Daily(const std::vector<std::string>& args) {
  CivilDate day;
  if (args.size() == 3 && args[1] == "--date") {
    auto d = CivilDate::Parse(args[2]);
    if (!d) return BadArgument("--date is a calendar day in YYYY-MM-DD form, not '" + args[2] + "'");
    day = *d;
  } else if (args.size() == 1) {
    day = DailyHole::Today();
  } else {
    return BadArgument("code daily takes only --date YYYY-MM-DD");
  }
  nlohmann::ordered_json j;
  j["date"] = day.Text();
  HoleFields(j, DailyHole::For(day));
  std::cout << j.dump() << "\n";
  return 0;
}

int RunCode(const std::vector<std::string>& args) {
  if (args.empty()) return Usage(2);
  const std::string& what = args[0];
  if (what == "--help" || what == "-h") return Usage(0);
  if (what == "hole") return MakeHole(args);
  if (what == "course") return MakeCourse(args);
  if (what == "decode") return Decode(args);
  if (what == "daily") return Daily(args);
  return BadArgument("unknown code command '" + what + "'");
}

// Initialising this constant makes the registration call, so nothing else here has to refer to
// RunCode.
const bool registered = tool::Register("code", "hole and course codes: make, decode; the daily hole", RunCode);

}  // namespace
}  // namespace kestrin
