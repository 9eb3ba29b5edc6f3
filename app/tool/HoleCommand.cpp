// kestrin-tool hole: builds a hole from a seed and prints its JSON summary; --png writes
// pictures of it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/NumberText.h"
#include "ToolCommands.h"
#include "holegen/HoleDigest.h"
#include "holegen/HoleEngine.h"
#include "platform/World.h"
#include "scene/Biomes.h"
#include "scene/FlightTemplates.h"
#include "scene/HoleTemplates.h"

namespace kestrin {
namespace {

// Hands back the code it was given, so a caller can print the help and leave in one return
// statement. Code 0 (help asked for) prints to stdout; any other code prints to stderr, which
// keeps stdout for the JSON summary.
int Usage(int code) {
  std::fprintf(
      code ? stderr : stdout,
      "Usage: kestrin-tool hole --seed N --biome B [--tee red|white|blue|gold] [--basket red|white|blue|gold]\n"
      "                         [--real] [--hole-id N] [--png DIR] [--threads N] [--repeat K]\n"
      "  DIR is a folder (made when missing) for heights.png and the other pictures.\n"
      "  --threads N builds on N threads (1 to 64; default the cores, up to 8): the hole is the same.\n"
      "  --repeat K builds the hole K times (1 to 1000) and adds the median build time, build_ms.\n"
      "  B is a biome type number: %s.\n"
      "  Seed %d builds in the lab.\n",
      BiomeTypeList(true).c_str(), HoleEngine::LabSeed);
  return code;
}

// The numbers are cast straight to TeeLength and BasketLength in RunHole, so they must stay in
// step with both enums. An unknown word throws, and RunHole's catch turns that into a message and
// exit code 2.
int Length(const std::string& name) {
  if (name == "red") return 0;
  if (name == "white") return 1;
  if (name == "blue") return 2;
  if (name == "gold") return 3;
  throw std::invalid_argument("a length is red, white, blue or gold, not '" + name + "'");
}

// A number out of range is named as such, not as no number at all.
int ParseInt(const std::string& text, const char* what, int low = INT32_MIN, int high = INT32_MAX) {
  // The bounds are ints, so a value that passes them fits the cast.
  if (auto v = ParseWholeNumber(text, low, high)) return static_cast<int>(*v);
  // Parsing has failed by here; what remains is choosing the message. A leading minus is skipped,
  // then at least one character must follow and all must be digits. With limits 1 to 64, "65" and
  // "-3" are told the range, while "6x", "-" and an empty text are told that a whole number is
  // needed.
  const size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
  const bool digits = text.size() > sign && text.find_first_not_of("0123456789", sign) == std::string::npos;
  if (digits)
    throw std::invalid_argument(std::string(what) + " must be " + std::to_string(low) + " to " + std::to_string(high) +
                                ", not '" + text + "'");
  throw std::invalid_argument(std::string(what) + " must be a whole number, not '" + text + "'");
}

// Works in three steps: read and check all the options, build the hole one or more times, then
// print the summary and write the pictures. It returns 2 for a bad command line, 1 when pictures
// could not be written and 0 otherwise.
int RunHole(const std::vector<std::string>& args) {
  // Any int is accepted as a seed, so no value can stand for "not given"; the flags record that
  // instead.
  bool haveSeed = false, haveBiome = false, real = false;
  // Tee and basket start at 1, which is white. A repeat of 0 means that no timing was asked for:
  // the hole is still built once, but the summary gets no timing members.
  int seed = 0, biome = -1, tee = 1, basket = 1, holeId = 0, threads = 0, repeat = 0;
  std::string png;
  try {
    for (size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
      // Moves i on to the option's value, so the loop's own ++i then steps past it. The reference
      // a still names the option, which the error text relies on.
      auto value = [&]() -> const std::string& {
        if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
        return args[++i];
      };
      if (a == "--help" || a == "-h") return Usage(0);
      if (a == "--seed")
        seed = ParseInt(value(), "--seed"), haveSeed = true;
      else if (a == "--biome")
        biome = ParseInt(value(), "--biome"), haveBiome = true;
      else if (a == "--tee")
        tee = Length(value());
      else if (a == "--basket")
        basket = Length(value());
      else if (a == "--threads") {
        threads = ParseInt(value(), "--threads", 1, 64);
      } else if (a == "--repeat") {
        repeat = ParseInt(value(), "--repeat", 1, 1000);
      } else if (a == "--real")
        real = true;
      else if (a == "--hole-id")
        holeId = ParseInt(value(), "--hole-id");
      else if (a == "--png") {
        png = value();
        // An empty png means "no pictures" further down, so an empty value would otherwise be
        // dropped without a word.
        if (png.empty()) throw std::invalid_argument("--png needs a folder name");
      } else
        throw std::invalid_argument("unknown option '" + a + "'");
    }
    if (!haveSeed || !haveBiome) throw std::invalid_argument("--seed and --biome are required");
    if (biome < 0 || biome >= BiomeTypeCount())
      throw std::invalid_argument("--biome must be 0 to " + std::to_string(BiomeTypeCount() - 1));
    // The pictures go into a folder: made when missing, refused when something else is there.
    if (!png.empty()) {
      std::error_code ec;
      if (std::filesystem::exists(png, ec) && !std::filesystem::is_directory(png, ec))
        throw std::invalid_argument("--png needs a folder; " + png + " is a file");
      // Made before the build, so a folder that cannot be made ends the command before any work is
      // done. This call also sets ec afresh, so the test below judges it alone and not the two
      // queries above.
      std::filesystem::create_directories(png, ec);
      if (ec) throw std::invalid_argument("--png folder " + png + " cannot be made: " + ec.message());
    }
  } catch (const std::invalid_argument& e) {
    // Only invalid_argument is handled here, as a mistake in the command line. Other exceptions go
    // up to main, which prints them and returns 1.
    std::fprintf(stderr, "kestrin-tool hole: %s.\n", e.what());
    return Usage(2);
  }

  World& world = World::Get();
  RegisterFlightTemplates();  // the basket and the tree colliders
  RegisterHoleTemplates();
  HoleEngine* engine = HoleEngine::Instance();
  HoleRequest request = HoleRequest::Generated(seed, biome);
  request.Hole.HoleId = holeId;
  request.Tee = static_cast<TeeLength>(tee);
  request.Basket = static_cast<BasketLength>(basket);
  request.RealCourse = real;
  // Stays 0 when --threads is not given, which leaves the number of threads to the engine.
  engine->BuildThreads = threads;
  std::vector<double> times;
  for (int i = 0; i < std::max(repeat, 1); ++i) {
    world.EndFrame();  // the last build's tee, basket and collider pools go before the next
    // The clock starts after EndFrame, so clearing away the last build is not part of the measured
    // time.
    auto start = std::chrono::steady_clock::now();
    engine->BuildHole(request);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }

  nlohmann::ordered_json summary = HoleSummary(*engine);
  if (repeat > 0) {
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    summary["threads"] = engine->BuildWorkers().Threads();
    summary["builds"] = n;
    // The times must be sorted for this. With five builds it takes times[2]; with four builds of
    // 10, 12, 14 and 20 ms it takes the mean of the middle two, 13 ms.
    summary["build_ms"] = n % 2 ? times[n / 2] : 0.5 * (times[n / 2 - 1] + times[n / 2]);
  }
  // Printed before the pictures are written, so the summary reaches stdout even when the command
  // then returns 1.
  std::cout << summary.dump(2) << "\n";
  int code = 0;
  if (!png.empty() && !WriteHolePictures(*engine, png)) {
    std::fprintf(stderr, "kestrin-tool hole: the pictures could not all be written in %s.\n", png.c_str());
    code = 1;
  }
  world.Reset();
  return code;
}

// Initialising this constant is what adds the command to the table, before main looks names up.
const bool registered = tool::Register("hole", "build a hole from a seed, print a JSON summary, write PNGs", RunHole);

}  // namespace
}  // namespace kestrin
