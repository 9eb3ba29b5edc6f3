// kestrin-tool flight: simulates one throw with no collisions and prints the pose after every
// step as one JSON object per line, for tuning discs.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/NumberText.h"
#include "ToolCommands.h"
#include "flight/Disc.h"
#include "flight/Flight.h"
#include "flight/FlightManager.h"
#include "flight/Throw.h"
#include "persistence/DataAccess.h"
#include "persistence/KestrinDatabaseManager.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace kestrin {
namespace {

const char* usage =
    "Usage: kestrin-tool flight [options]\n"
    "Simulates one throw released at the origin, with no collisions, and prints one JSON object\n"
    "per line for step 0 (the release pose) to N:\n"
    "  {\"step\": i, \"position\": [x,y,z], \"rotation\": [x,y,z,w], \"velocity\": [x,y,z]}\n"
    "World frame: y up, z forward, x right (left-handed); units are scene units (x 2.4 = shown\n"
    "distance).\n"
    "\n"
    "The disc (either give its numbers, or take them from a database); every value must lie in\n"
    "the range shown, numbers from a database too:\n"
    "  --speed N --glide N --turn N --fade N   flight numbers, integers (speed 1..15, glide 1..7,\n"
    "                                         turn -5..1, fade 0..5)\n"
    "  --weight G        grams, 100..200 (default 175)\n"
    "  --condition C     wear, 1 new .. 0 broken (default 1)\n"
    "  --stability S     plastic stability modifier 0.5..2: Base 1.0, Mid 1.2, Premium 1.3 (default 1)\n"
    "  --distance D      plastic distance modifier 0.1..1: Base 0.42, Mid 0.45, Premium 0.48\n"
    "                    (default 0.42)\n"
    "  --mold-id ID --plastic-id ID   take the flight numbers and the plastic from a database\n"
    "  --db PATH         that database (default: the game's own file in the folder of --data-dir)\n"
    "\n"
    "The throw:\n"
    "  --scale drive|approach|putt     (default drive)\n"
    "  --pace control|power            (default power)\n"
    "  --type backhand|sidearm         (default backhand)\n"
    "  --hand right|left               (default right)\n"
    "  --power-value V   meter value 0..1, so the throw power is 50 V (default 1)\n"
    "  --power-attr A    the player's Power attribute 0..100, adds A / 2 to the release speed\n"
    "                    (default 0)\n"
    "  --yaw D --pitch D --roll D   release angles in degrees (-360..360), applied roll (z), pitch (x),\n"
    "                    yaw (y); positive pitch points the nose down, positive roll lifts the right side\n"
    "  --wind x,y,z      wind vector, each part -50..50 (default none)\n"
    "  --steps N         steps to simulate, 0..100000 (default 300)\n";

// Maps an option name without its dashes to the raw text given. Conversion waits until a value is
// used, so a wrong number is reported by the function that needs it.
struct Options {
  std::map<std::string, std::string> values;
  bool Has(const std::string& k) const { return values.count(k) > 0; }
};

// Being noreturn lets functions with a result end in a call to Fail without a return after it. Run
// does not catch the exception, so it reaches the caller.
[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error(message); }

// The fallback is returned as it is when the option is missing. The 1e30 limits also keep the
// narrowing to float from overflowing, as a float reaches about 3.4e38.
float Number(const Options& o, const std::string& key, float fallback) {
  auto it = o.values.find(key);
  if (it == o.values.end()) return fallback;
  // Any finite decimal is read; the ranges below say what a disc and a throw can have.
  if (auto v = ParseDecimalNumber(it->second, -1e30, 1e30)) return static_cast<float>(*v);
  Fail("--" + key + " needs a number, not '" + it->second + "'.");
}

// An empty fallback marks the option as required. The flight numbers use that, and so do the two
// ids, whereas steps and power-attr pass a default.
int Integer(const Options& o, const std::string& key, std::optional<int> fallback) {
  auto it = o.values.find(key);
  if (it == o.values.end()) {
    if (!fallback) Fail("--" + key + " is needed (or --mold-id and --plastic-id).");
    return *fallback;
  }
  if (auto v = ParseWholeNumber(it->second, INT32_MIN, INT32_MAX)) return static_cast<int>(*v);
  Fail("--" + key + " needs a whole number, not '" + it->second + "'.");
}

// What a disc and a throw can have: beyond these the flight is meaningless (and far beyond, the
// positions run off to 1e27).
struct Range {
  const char* key;
  double low, high;
};
// Bounds are inclusive, and the keys are option names without dashes. Command line values and
// database values are checked against the same rows; the wind row applies to each part of the
// vector. The usage text repeats these numbers, so both have to change together.
constexpr Range kRanges[] = {{"speed", 1, 15},      {"glide", 1, 7},        {"turn", -5, 1},       {"fade", 0, 5},
                             {"weight", 100, 200},  {"condition", 0, 1},    {"stability", 0.5, 2}, {"distance", 0.1, 1},
                             {"power-value", 0, 1}, {"power-attr", 0, 100}, {"yaw", -360, 360},    {"pitch", -360, 360},
                             {"roll", -360, 360},   {"steps", 0, 100000},   {"wind", -50, 50}};

// A key without a row ends the command, so a new option that goes through Within needs an entry in
// kRanges.
const Range& RangeOf(const std::string& key) {
  for (const Range& r : kRanges)
    if (key == r.key) return r;
  Fail("no range for --" + key + ".");
}

template <typename T>
std::string Shown(T v) {
  // Integers are written in full. Floats and the double bounds go through %g, which drops needless
  // zeros, so a limit of 15.0 reads "15" and 0.5 stays "0.5".
  if constexpr (std::is_integral_v<T>) return std::to_string(v);
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

// `where` names the value's origin when it is not the option itself (a mold in a database).
template <typename T>
T Within(const std::string& key, T value, const std::string& where = {}) {
  const Range& r = RangeOf(key);
  // The test is a negated "inside", so a NaN, for which both comparisons are false, is refused
  // too. A float is widened first: 0.1f is slightly above the double 0.1, so --distance 0.1 still
  // passes its lower bound. A speed of 16 from mold 7 gives "mold 7 in PATH has speed 16, outside
  // 1 to 15."
  if (!(static_cast<double>(value) >= r.low && static_cast<double>(value) <= r.high))
    Fail((where.empty() ? "--" + key : where + " has " + key) + " " + Shown(value) + ", outside " + Shown(r.low) +
         " to " + Shown(r.high) + ".");
  return value;
}

// The match is exact and case-sensitive. The list of names grows while searching, so by the time
// nothing has matched it is complete for the message, for example "drive|approach|putt".
template <typename E>
E Choice(const Options& o, const std::string& key, E fallback, std::initializer_list<std::pair<const char*, E>> names) {
  auto it = o.values.find(key);
  if (it == o.values.end()) return fallback;
  std::string all;
  for (auto& [name, value] : names) {
    if (it->second == name) return value;
    all += all.empty() ? name : std::string("|") + name;
  }
  Fail("--" + key + " is one of " + all + ", not '" + it->second + "'.");
}

vec3 Vector(const Options& o, const std::string& key) {
  auto it = o.values.find(key);
  if (it == o.values.end()) return Vec3::Zero;
  // Three parts split at the commas, each read like every other number.
  const std::string& text = it->second;
  // Starting with one empty part means n commas give n + 1 parts. "1,,2" has three parts with an
  // empty middle, and "1,2,3," has four and is refused for the count alone.
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == ',')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  vec3 v;
  bool ok = parts.size() == 3;
  // With a wrong count ok is already false and the loop does not start, so parts is not indexed
  // past its end. The first part that is no number stops it as well.
  for (size_t i = 0; ok && i < 3; ++i) {
    auto part = ParseDecimalNumber(parts[i], -1e30, 1e30);
    ok = part.has_value();
    if (ok) v[static_cast<int>(i)] = static_cast<float>(*part);
  }
  if (!ok) Fail("--" + key + " needs three numbers as x,y,z, not '" + text + "'.");
  // The limits hold for x, y and z separately, not for the length of the vector: 50,50,50 is
  // accepted.
  for (float part : {v.x, v.y, v.z}) Within(key, part);
  return v;
}

// Fills one DiscData from two tables, the mold for the flight numbers and the plastic for the
// modifiers. Flight numbers or plastic modifiers also given as options are not read on this path.
// Weight and condition are left to Run, which sets them for both sources.
std::shared_ptr<DiscData> DiscFromDatabase(const Options& o) {
  // Run comes here when either id is given, so a lone one is caught at this point.
  if (!o.Has("mold-id") || !o.Has("plastic-id")) Fail("--mold-id and --plastic-id go together.");
  const int moldId = Integer(o, "mold-id", std::nullopt), plasticId = Integer(o, "plastic-id", std::nullopt);
  std::string path = o.Has("db") ? o.values.at("db") : KestrinDatabaseManager::DatabasePath();
  if (!std::filesystem::exists(path)) Fail("no database at " + path + " (give one with --db).");
  // DataAccess takes its file from this static path, so it must be set before the two queries
  // below.
  DataAccess::databasePath = path;
  auto disc = std::make_shared<DiscData>();
  bool mold = false, plastic = false;
  for (const MoldData& m : DataAccess::GetMolds()) {
    if (m.MoldId != moldId) continue;
    // Assigning through the base reference copies just the mold part of the disc and leaves the
    // plastic fields to the next loop.
    static_cast<MoldData&>(*disc) = m;
    mold = true;
  }
  for (const PlasticTypeData& p : DataAccess::GetPlasticTypes()) {
    if (p.PlasticTypeId != plasticId) continue;
    // The fields are copied one by one because the disc keeps them under other names, such as
    // StabilityModifier as PlasticStabilityModifier.
    disc->PlasticTypeId = p.PlasticTypeId;
    disc->PlasticType = p.PlasticType;
    disc->PlasticStabilityModifier = p.StabilityModifier;
    disc->PlasticDistanceModifier = p.DistanceModifier;
    disc->PlasticWearModifier = p.WearModifier;
    disc->PlasticValueModifier = p.ValueModifier;
    plastic = true;
  }
  if (!mold) Fail("no mold with id " + std::to_string(moldId) + " in " + path + ".");
  if (!plastic) Fail("no plastic with id " + std::to_string(plasticId) + " in " + path + ".");
  // Passed as the origin, so that an out-of-range value is blamed on the database row and not on
  // an option the user did not type.
  const std::string moldName = "mold " + std::to_string(moldId) + " in " + path;
  Within("speed", disc->Speed, moldName);
  Within("glide", disc->Glide, moldName);
  Within("turn", disc->Turn, moldName);
  Within("fade", disc->Fade, moldName);
  const std::string plasticName = "plastic " + std::to_string(plasticId) + " in " + path;
  Within("stability", disc->PlasticStabilityModifier, plasticName);
  Within("distance", disc->PlasticDistanceModifier, plasticName);
  return disc;
}

// The four flight numbers have no default, so the first one missing stops the command. The two
// plastic modifiers fall back to the values the usage text names.
std::shared_ptr<DiscData> DiscFromFlags(const Options& o) {
  auto disc = std::make_shared<DiscData>();
  disc->Speed = Within("speed", Integer(o, "speed", std::nullopt));
  disc->Glide = Within("glide", Integer(o, "glide", std::nullopt));
  disc->Turn = Within("turn", Integer(o, "turn", std::nullopt));
  disc->Fade = Within("fade", Integer(o, "fade", std::nullopt));
  disc->PlasticStabilityModifier = Within("stability", Number(o, "stability", 1.0f));
  disc->PlasticDistanceModifier = Within("distance", Number(o, "distance", 0.42f));
  return disc;
}

// Nine significant digits are enough to read back the exact float, so small differences between
// two tuning runs are not rounded away.
void Print(int step, const Transform& pose, vec3 velocity) {
  const vec3 p = pose.Position();
  const quat q = pose.Rotation();
  std::printf(
      "{\"step\": %d, \"position\": [%.9g, %.9g, %.9g], \"rotation\": [%.9g, %.9g, %.9g, %.9g], "
      "\"velocity\": [%.9g, %.9g, %.9g]}\n",
      step, p.x, p.y, p.z, q.x, q.y, q.z, q.w, velocity.x, velocity.y, velocity.z);
}

// Options are collected and their names checked first, then the disc, the throw and the release
// are set up, and only then is anything simulated. Bad option names return 2, while bad values
// throw through Fail. Pose lines start after all values have been checked, so a refused value
// leaves no partial output.
int Run(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::printf("%s", usage);
      return 0;
    }
    // rfind with position 0 tests only the start of the argument, so this accepts nothing but a
    // leading "--" followed by one more argument.
    if (a.rfind("--", 0) != 0 || i + 1 >= args.size()) {
      std::fprintf(stderr, "kestrin-tool flight: '%s' needs a value.\n%s", a.c_str(), usage);
      return 2;
    }
    // The next argument is taken whatever it looks like, which lets "--turn -1" work. When an
    // option is repeated the last value wins.
    o.values[a.substr(2)] = args[++i];
  }
  // A new option must be added here as well as where it is read, or it is rejected as unknown.
  static const char* known[] = {"speed",     "glide",    "turn",    "fade",        "weight",     "condition",
                                "stability", "distance", "mold-id", "plastic-id",  "db",         "scale",
                                "pace",      "type",     "hand",    "power-value", "power-attr", "yaw",
                                "pitch",     "roll",     "wind",    "steps"};
  for (auto& [key, value] : o.values) {
    bool ok = false;
    for (const char* k : known) ok = ok || key == k;
    if (!ok) {
      std::fprintf(stderr, "kestrin-tool flight: unknown option --%s.\n%s", key.c_str(), usage);
      return 2;
    }
  }

  auto data = (o.Has("mold-id") || o.Has("plastic-id")) ? DiscFromDatabase(o) : DiscFromFlags(o);
  // Set here for both kinds of disc, since neither a mold nor a plastic supplies them.
  data->Weight = Within("weight", Number(o, "weight", 175.0f));
  data->Condition = Within("condition", Number(o, "condition", 1.0f));
  const int steps = Within("steps", Integer(o, "steps", 300));

  World& world = World::Get();
  SceneObject* thrower = world.CreateObject("Thrower");
  auto* t = thrower->AddComponent<Throw>();
  t->ThrowScale =
      Choice(o, "scale", ThrowScale::Drive,
             {{"drive", ThrowScale::Drive}, {"approach", ThrowScale::Approach}, {"putt", ThrowScale::Putt}});
  t->ThrowPace = Choice(o, "pace", ThrowPace::Power, {{"control", ThrowPace::Control}, {"power", ThrowPace::Power}});
  t->ThrowType =
      Choice(o, "type", ThrowType::Backhand, {{"backhand", ThrowType::Backhand}, {"sidearm", ThrowType::Sidearm}});
  t->ThrowHand = Choice(o, "hand", ThrowHand::Right, {{"right", ThrowHand::Right}, {"left", ThrowHand::Left}});
  // The meter value is a share of the maximum. With the 50 given in the usage text, --power-value
  // 0.5 makes a throw power of 25.
  t->ThrowPower = FlightManager::Tuning.MaxThrowPower * Within("power-value", Number(o, "power-value", 1.0f));
  t->Wind = Vector(o, "wind");
  const int powerAttribute = Within("power-attr", Integer(o, "power-attr", 0));

  auto* disc = world.CreateObject("Disc")->AddComponent<Disc>();
  disc->DiscData = data;
  // The throw gets its disc, like its scale, pace, type, hand and power, before Spin and
  // AggregateThrowPower are asked for below, so both can draw on the finished setup.
  t->Disc = disc;

  Flight flight(world);
  flight.Disc = disc;
  // The flight carries its own wind and spin, so they are handed over here once the throw is
  // complete.
  flight.Wind = t->Wind;
  flight.Spin = t->Spin();
  // Euler takes the angles as x, y, z, hence pitch, yaw, roll; this is not the order in which they
  // are applied, which the usage text gives as roll, pitch, yaw.
  const quat release = Euler(Within("pitch", Number(o, "pitch", 0)), Within("yaw", Number(o, "yaw", 0)),
                             Within("roll", Number(o, "roll", 0)));
  flight.NextTransform()->SetPositionAndRotation(Vec3::Zero, release);
  // The disc leaves along its own turned forward axis, so yaw and pitch steer the velocity, while
  // roll about that axis does not change it. Half the attribute is added to the speed: 80 adds 40.
  flight.Velocity = (release * Vec3::Forward) * (t->AggregateThrowPower() + 0.5f * static_cast<float>(powerAttribute));

  // The release pose is printed before the loop, so N steps give N + 1 lines and --steps 0 still
  // prints one.
  Print(0, *flight.NextTransform(), flight.Velocity);
  for (int i = 1; i <= steps; ++i) {
    // Fly advances the flight in place, so each step starts from the pose and velocity the
    // previous one left, and Print must follow it to show the new state.
    FlightManager::Fly(flight);
    Print(i, *flight.NextTransform(), flight.Velocity);
  }
  flight.Dispose();
  return 0;
}

}  // namespace

// Runs during static initialisation and ties the name "flight" to Run.
static const bool registered = tool::Register("flight", "simulate a throw, print its poses as JSON lines", Run);

}  // namespace kestrin
