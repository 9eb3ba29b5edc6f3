/*
 * Writes a played hole as one line of JSON and reads it back under strict checks. Text builds the
 * JSON and Write stores it; Read checks the file and its size, then hands the contents to Parse,
 * which pulls the fields out through Reader. Parse tests values on their own and then against the
 * throws before them: frames in order, counts that add up, the basket at the end and nowhere else.
 * What it refuses leaves as a ReplayError. Text and Parse share their keys and words, so a change
 * to one needs the same change in the other.
 */
#include "holeplay/ReplayFile.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace kestrin {

using nlohmann::json;

namespace {

constexpr const char* kFormat = "kestrin-replay";

json Vec(vec3 v) { return json::array({v.x, v.y, v.z}); }
json Vec(vec2 v) { return json::array({v.x, v.y}); }

[[noreturn]] void Fail(const std::string& why) { throw ReplayError(why); }

// Reads from the JSON, refusing missing or mistyped values and anything outside [low, high].
struct Reader {
  // A reference into the parsed document, which must outlive the reader.
  const json& j;
  // Put in front of each message, such as "throw 2: the disc's ", so a prefix that is not empty
  // ends in a space.
  std::string where;

  const json& At(const char* key) const {
    // The object test comes first, so an array or a number where an object belongs is reported
    // like a missing key.
    if (!j.is_object() || !j.contains(key)) Fail(where + "has no " + key);
    return j.at(key);
  }
  double Number(const char* key, double low, double high) const {
    const json& v = At(key);
    if (!v.is_number()) Fail(where + key + " is not a number");
    const double d = v.get<double>();
    // Both ends of the range are allowed. A NaN would pass the two comparisons, hence the separate
    // test for a finite number.
    if (!std::isfinite(d) || d < low || d > high)
      Fail(where + key + " " + v.dump() + " is not an input the game can make (it runs from " + Short(low) + " to " +
           Short(high) + ")");
    return d;
  }
  int Int(const char* key, int low, int high) const {
    const json& v = At(key);
    // A value written as 3.0 is refused here. The range is then checked as a double, which holds
    // every 32-bit integer exactly, before the cast narrows it.
    if (!v.is_number_integer()) Fail(where + key + " is not a whole number");
    return static_cast<int>(Number(key, low, high));
  }
  float Float(const char* key, double low, double high) const { return static_cast<float>(Number(key, low, high)); }
  std::string Text(const char* key) const {
    const json& v = At(key);
    if (!v.is_string()) Fail(where + key + " is not a text");
    return v.get<std::string>();
  }
  // Takes the value instead of a key, because the poses are array elements and have none. The
  // bound holds on both sides of zero.
  template <int N>
  std::array<float, N> Floats(const json& v, const std::string& what, double bound = 1e6) const {
    if (!v.is_array() || v.size() != N) Fail(where + what + " is not " + std::to_string(N) + " numbers");
    std::array<float, N> out{};
    for (int i = 0; i < N; ++i) {
      if (!v[static_cast<size_t>(i)].is_number()) Fail(where + what + " is not " + std::to_string(N) + " numbers");
      const double d = v[static_cast<size_t>(i)].get<double>();
      if (!std::isfinite(d) || std::fabs(d) > bound) Fail(where + what + " holds a number out of reach");
      out[static_cast<size_t>(i)] = static_cast<float>(d);
    }
    return out;
  }
  // Stream formatting keeps the messages brief: 0.5 stays 0.5, where std::to_string would give
  // 0.500000.
  static std::string Short(double d) {
    std::ostringstream s;
    s << d;
    return s.str();
  }
};

json DiscJson(const DiscData& d) {
  return json{{"disc_id", d.DiscId},
              {"mold_id", d.MoldId},
              {"name", d.MoldName},
              {"type", d.MoldTypeId},
              {"speed", d.Speed},
              {"glide", d.Glide},
              {"turn", d.Turn},
              {"fade", d.Fade},
              {"weight", d.Weight},
              {"condition", d.Condition},
              {"plastic_id", d.PlasticTypeId},
              {"plastic_stability", d.PlasticStabilityModifier},
              {"plastic_wear", d.PlasticWearModifier},
              {"plastic_distance", d.PlasticDistanceModifier},
              {"color", json::array({d.BaseColor.r, d.BaseColor.g, d.BaseColor.b, d.BaseColor.a})}};
}

// Reads the keys DiscJson writes. The ranges include their ends: a turn of -5 or 1 passes, a turn
// of 2 is refused.
DiscData DiscFrom(const Reader& r) {
  DiscData d;
  // The disc's own id may be -1, unlike the mold and plastic ids, which start at 0.
  d.DiscId = r.Int("disc_id", -1, INT32_MAX);
  d.MoldId = r.Int("mold_id", 0, INT32_MAX);
  d.MoldName = r.Text("name");
  d.MoldTypeId = r.Int("type", 0, 3);
  d.Speed = r.Int("speed", 1, 15);
  d.Glide = r.Int("glide", 1, 7);
  d.Turn = r.Int("turn", -5, 1);
  d.Fade = r.Int("fade", 0, 5);
  d.Weight = r.Float("weight", 100, 200);
  d.Condition = r.Float("condition", 0, 1);
  d.PlasticTypeId = r.Int("plastic_id", 0, INT32_MAX);
  d.PlasticStabilityModifier = r.Float("plastic_stability", 0.5, 2);
  d.PlasticWearModifier = r.Float("plastic_wear", 0, 2);
  d.PlasticDistanceModifier = r.Float("plastic_distance", 0.1, 1);
  const auto c = r.Floats<4>(r.At("color"), "color", 1);
  d.BaseColor = vec4(c[0], c[1], c[2], c[3]);
  return d;
}

// The outcomes Parse accepts. The last two end the hole; "ob" adds two to the count and the others
// add one.
const char* kResults[] = {"fairway", "ob", "basket", "tap-in"};

}  // namespace

// Parse compares with these same words. The question mark is left for a value outside the enum,
// and Parse would refuse it.
const char* ToString(ReplayInput input) {
  switch (input) {
    case ReplayInput::Meter:
      return "meter";
    case ReplayInput::Swipe:
      return "swipe";
    case ReplayInput::TapIn:
      return "tap-in";
  }
  return "?";
}

std::string ReplayFile::Text() const {
  json j;
  j["format"] = kFormat;
  j["version"] = Version;
  j["hole"] = Hole.Text();
  j["player"] = {{"power", Power}, {"accuracy", Accuracy}, {"putting", Putting}, {"handedness", Handedness}};
  json throws = json::array();
  for (const ReplayThrow& t : Throws) {
    json o;
    o["frame"] = t.Frame;
    o["disc"] = DiscJson(t.Disc);
    // The settings are stored as numbers and cast back by Parse, so the order of their enumerators
    // is part of the file format.
    o["scale"] = static_cast<int>(t.Scale);
    o["type"] = static_cast<int>(t.Type);
    o["pace"] = static_cast<int>(t.Pace);
    o["input"] = ToString(t.Input);
    // Only the block of the input in use is written; a tap-in has neither, and Parse asks just for
    // the one that the input names.
    if (t.Input == ReplayInput::Meter)
      o["meter"] = {{"power", t.MeterPower}, {"accuracy", t.MeterAccuracy}, {"frames", t.MeterFrames}};
    if (t.Input == ReplayInput::Swipe)
      o["swipe"] = {{"modifier", t.SwipeModifier},
                    {"horizontal", t.SwipeHorizontal},
                    {"start", Vec(t.SwipeStart)},
                    {"end", Vec(t.SwipeEnd)}};
    json pose = json::array();
    // Seven numbers a link: the position, then the rotation with w first, the order in which Parse
    // hands them to quat.
    for (const ReplayPose& p : t.Pose)
      pose.push_back(json::array({p.Position.x, p.Position.y, p.Position.z, p.Rotation.w, p.Rotation.x, p.Rotation.y,
                                  p.Rotation.z}));
    o["pose"] = pose;
    o["landing"] = Vec(t.Landing);
    o["throws"] = t.ThrowsAfter;
    o["result"] = t.Result;
    throws.push_back(o);
  }
  j["throws"] = throws;
  j["score"] = Score();
  // Without indentation the JSON stays on one line. The library prints enough digits for a finite
  // number to read back to the same bits, which the comparison of landings relies on.
  return j.dump() + "\n";
}

ReplayFile ReplayFile::Parse(const std::string& text) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::exception&) {
    Fail("the replay is cut short or damaged (it is not whole JSON)");
  }
  // Format and version are settled before any other field, so a file of another kind or version is
  // refused as such and not for a missing key. The version must match exactly; an older one is
  // refused too.
  if (!j.is_object() || !j.contains("format") || j["format"] != kFormat) Fail("this is not a Kestrin replay");
  if (!j.contains("version") || !j["version"].is_number_integer()) Fail("the replay has no version");
  if (const int v = j["version"].get<int>(); v != Version)
    Fail("the replay is version " + std::to_string(v) + "; this game plays version " + std::to_string(Version));
  const Reader top{j, ""};
  ReplayFile f;
  try {
    f.Hole = HoleCode::Parse(top.Text("hole"));
  } catch (const CodeError& e) {
    // Rewrapped so that a bad hole code reaches the caller as a ReplayError, like the other
    // refusals.
    Fail(std::string("the replay's hole code: ") + e.what());
  }
  const Reader player{top.At("player"), "the player's "};
  f.Power = player.Int("power", 0, 100);
  f.Accuracy = player.Int("accuracy", 0, 100);
  f.Putting = player.Int("putting", 0, 100);
  f.Handedness = player.Int("handedness", 0, 1);
  const json& throws = top.At("throws");
  if (!throws.is_array() || throws.empty()) Fail("the replay has no throws");
  if (throws.size() > static_cast<size_t>(MaxThrows))
    Fail("the replay has " + std::to_string(throws.size()) + " throws; a hole ends at " + std::to_string(MaxThrows));
  // These two carry the previous throw's values. Starting at 0, they let the first throw have any
  // frame from 0 up and make its count 1, or 2 when it went out of bounds.
  int64_t lastFrame = 0;
  int lastCount = 0;
  for (size_t i = 0; i < throws.size(); ++i) {
    const std::string where = "throw " + std::to_string(i + 1) + ": ";
    const Reader r{throws[i], where};
    ReplayThrow t;
    // The limit lies well below 2^53, so a double holds each whole frame number up to it exactly.
    t.Frame = static_cast<int64_t>(r.Number("frame", 0, 1e12));
    // Equal frames pass; only a step back is refused.
    if (t.Frame < lastFrame) Fail(where + "its frame comes before the throw before it");
    lastFrame = t.Frame;
    t.Disc = DiscFrom(Reader{r.At("disc"), where + "the disc's "});
    t.Scale = static_cast<ThrowScale>(r.Int("scale", 0, 2));
    t.Type = static_cast<ThrowType>(r.Int("type", 0, 1));
    t.Pace = static_cast<ThrowPace>(r.Int("pace", 0, 1));
    const std::string input = r.Text("input");
    if (input == "meter") {
      t.Input = ReplayInput::Meter;
      const Reader m{r.At("meter"), where + "the meter's "};
      t.MeterPower = m.Float("power", 0, 1);
      t.MeterAccuracy = m.Float("accuracy", 0, 1);
      const json& frames = m.At("frames");
      if (!frames.is_array() || frames.size() > 8) Fail(where + "the meter's presses are not a short list of frames");
      int64_t previous = 0;
      for (const json& fr : frames) {
        // With a release at frame 120, presses at 60, 90 and 90 pass, while 90 then 60, or one at
        // 121, is refused. Since previous starts at 0, negative frames fail as well. An empty list
        // passes.
        if (!fr.is_number_integer() || fr.get<int64_t>() < previous || fr.get<int64_t>() > t.Frame)
          Fail(where + "the meter's presses are not frames in order up to the release");
        previous = fr.get<int64_t>();
        t.MeterFrames.push_back(previous);
      }
    } else if (input == "swipe") {
      t.Input = ReplayInput::Swipe;
      const Reader s{r.At("swipe"), where + "the swipe's "};
      t.SwipeModifier = s.Float("modifier", -0.2, 1);
      t.SwipeHorizontal = s.Float("horizontal", -1, 1);
      const auto a = s.Floats<2>(s.At("start"), "start"), b = s.Floats<2>(s.At("end"), "end");
      t.SwipeStart = vec2(a[0], a[1]);
      t.SwipeEnd = vec2(b[0], b[1]);
      // The stroke's ends, when the swipe still held them at the release.
      const bool ends = t.SwipeStart != vec2(0) || t.SwipeEnd != vec2(0);
      // The end must be strictly higher than the start: a stroke from y 200 to y 200 is refused.
      // When both points are zero there is no stroke to judge and the test is skipped.
      if (ends && !(t.SwipeEnd.y > t.SwipeStart.y)) Fail(where + "a swipe that does not go up releases no throw");
    } else if (input == "tap-in") {
      t.Input = ReplayInput::TapIn;
    } else {
      Fail(where + "the input '" + input + "' is not meter, swipe or tap-in");
    }
    const json& pose = r.At("pose");
    if (!pose.is_array() || pose.empty() || pose.size() > 16) Fail(where + "the thrower's pose is missing");
    for (const json& p : pose) {
      const auto v = r.Floats<7>(p, "pose");
      ReplayPose rp{vec3(v[0], v[1], v[2]), quat(v[3], v[4], v[5], v[6])};
      const float length = std::sqrt(v[3] * v[3] + v[4] * v[4] + v[5] * v[5] + v[6] * v[6]);
      // A length within 0.001 of 1 passes, so 0.9995 is taken and 0.99 is not. The rotation is
      // kept as read, not normalised, so the pose keeps its recorded bits.
      if (std::fabs(length - 1.0f) > 1e-3f) Fail(where + "the thrower's pose holds a rotation that is no rotation");
      t.Pose.push_back(rp);
    }
    const auto l = r.Floats<3>(r.At("landing"), "landing");
    t.Landing = vec3(l[0], l[1], l[2]);
    // No throw adds more than two to the count, which bounds it at twice the number of throws.
    t.ThrowsAfter = r.Int("throws", 1, 2 * MaxThrows);
    t.Result = r.Text("result");
    const bool last = i + 1 == throws.size();
    bool known = false;
    for (const char* k : kResults) known = known || t.Result == k;
    if (!known) Fail(where + "the result '" + t.Result + "' is not fairway, ob, basket or tap-in");
    const bool holed = t.Result == "basket" || t.Result == "tap-in";
    // Holing out must fall on the last throw and on no other. Fairway then basket passes; basket
    // then fairway fails at throw 1, and so does a lone fairway.
    if (holed != last) Fail(where + (last ? "the hole does not end in the basket" : "throws go on after the basket"));
    if ((t.Result == "tap-in") != (t.Input == ReplayInput::TapIn)) Fail(where + "a tap-in is no throw and no throw a tap-in");
    const int step = t.ThrowsAfter - lastCount;
    // Fairway, ob, basket must therefore count 1, 3, 4.
    if (step != (t.Result == "ob" ? 2 : 1)) Fail(where + "the hole's count does not follow from the throws");
    lastCount = t.ThrowsAfter;
    f.Throws.push_back(std::move(t));
  }
  // The score may be left out; when present it must be a whole number equal to the last throw's
  // count.
  if (j.contains("score") && (!j["score"].is_number_integer() || j["score"].get<int>() != f.Score()))
    Fail("the replay's score does not add up from its throws");
  return f;
}

ReplayFile ReplayFile::Read(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) Fail("there is no replay file " + file.string());
  // Turns away directories and pipes, which have no file size to check.
  if (!std::filesystem::is_regular_file(file, ec)) Fail(file.string() + " is not a regular file");
  const uintmax_t size = std::filesystem::file_size(file, ec);
  // On failure file_size returns the largest value there is, so the error is tested first;
  // otherwise the file would be reported as too large.
  if (ec) Fail("the replay " + file.string() + " cannot be read");
  // Checked before reading, so an oversized file is not loaded into memory.
  if (size > MaxBytes) Fail("the replay " + file.string() + " is larger than any hole's replay");
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // A stream that did not open has failed without reaching the end, and is refused here.
  if (!in && !in.eof()) Fail("the replay " + file.string() + " cannot be read");
  return Parse(text);
}

void ReplayFile::Write(const std::filesystem::path& file) const {
  // The neighbour sits in the same folder, so the rename stays on one file system and an existing
  // replay remains whole until it is replaced.
  const std::filesystem::path part = file.string() + ".part";
  {
    // The inner block closes the stream before the rename.
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << Text();
    // Flushed before the test, since a full disk might otherwise show only at closing, when
    // nothing looks at the result.
    out.flush();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(part, ignored);
      Fail("the replay cannot be written to " + file.string());
    }
  }
  std::error_code ec;
  std::filesystem::rename(part, file, ec);
  if (ec) {
    std::filesystem::remove(part, ec);
    Fail("the replay cannot be written to " + file.string());
  }
}

}  // namespace kestrin
