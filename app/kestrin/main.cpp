// kestrin: the game. Opens a window by default; --headless runs the same frames without one.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "holegen/DailyHole.h"
#include "holegen/HoleCode.h"
#include "platform/Files.h"
#include "platform/FolderLock.h"
#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "platform/NumberText.h"
#include "platform/OutputFile.h"
#include "platform/SceneObject.h"
#include "platform/Settings.h"
#include "platform/WindowBackend.h"
#include "platform/World.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/UiScript.h"
#include "core/LogManager.h"
#include "holeplay/ReplayFile.h"
#include "holeplay/ReplayRunner.h"
#include "persistence/Database.h"
#include "persistence/KestrinDatabaseManager.h"
#include "scene/Biomes.h"
#include "scene/GameScene.h"
#include "scene/HoleSessionScene.h"
#include "scene/MatchRun.h"
#include "scene/RoundRun.h"
#include "scene/ScriptCommands.h"
#include "startup/KestrinCore.h"
#include "startup/ServicesBoot.h"

using namespace kestrin;

namespace {
// The text is two literals with the biome count and names joined in between, so the --biome help
// follows the loaded biomes: with 6 of them it reads "0-5 or a name (...)". The --biome error in
// Parse takes its upper bound from the same count.
std::string UsageText() {
  return std::string(
             "Usage: kestrin [options]\n"
             "  --headless         run without a window or sound\n"
             "  --window WxH       the window's size in pixels (default 1280x720; 720x1280 stands up)\n"
             "  --data-dir DIR     keep the database and session log in DIR\n"
             "                     (default: $XDG_DATA_HOME/kestrin or ~/.local/share/kestrin)\n"
             "  --frames N         stop after N frames\n"
             "  --fixed-dt S       advance game time by exactly S seconds per frame\n"
             "  --screenshot FILE  write the last frame as PNG (with --frames; needs the window)\n"
             "  --script FILE      operate the game by the UI script in FILE (press, type, wait,\n"
             "                     expect ..., screenshot FILE, quit); a failed line exits 1\n"
             "  --dump-ui FILE     write the widget tree as JSON when the game ends\n"
             "  --play-hole SEED   play the hole built from SEED (quick play); SEED may also be a\n"
             "                     hole code (tee, basket and biome from it) or 'daily' (today's hole)\n"
             "  --tee T            with --play-hole: red, white, blue or gold (default white)\n"
             "  --basket B         with --play-hole: red, white, blue or gold (default white)\n"
             "  --bot              with --play-hole: a bot plays the hole through the player's inputs\n"
             "                     and prints one JSON line per throw (exit 1 if not holed in 30)\n"
             "  --bot-seed N       the bot's own draws (default 0)\n"
             "  --shots DIR        with --play-hole or --match in a window: a screenshot on each state entry\n"
             "  --record FILE      with --play-hole: write the hole's replay to FILE once it is holed\n"
             "  --replay FILE      play the replay in FILE (its hole, its throws) and print each throw's\n"
             "                     rest as JSON lines; exit 1 if a throw lands anywhere else\n"
             "  --round MODE       with --bot: the bot plays a round, 'practice' (with --course N,\n"
             "                     taking up a stored round of it), 'quick' (with --holes K) or\n"
             "                     'course' (with --course-code CODE: the course of a course code,\n"
             "                     its score posted to the course's board)\n"
             "  --quit-after-throws T  with --round: stop after T throws (a practice round stays stored)\n"
             "  --match quick      with --bot and --holes K: the bot plays a head-to-head match of K holes\n"
             "                     through the lobby (a quick match against whoever else asks)\n"
             "  --services ADDR    the kestrin-services server (HOST:PORT) instead of the built-in one\n"
             "  --token-file F     the player's token from kestrin-services add-player (with --services)\n"
             "  --biome B          the hole's biome: 0-") +
         std::to_string(BiomeTypeCount() - 1) + " or a name (" + BiomeTypeList(false) +
         ");\n"
         "                     default from the seed\n"
         "  --graphics Q       draw this run at quality low, medium or high, whatever the\n"
         "                     setting says (the setting is left as it is)\n"
         "  --help             show this text\n";
}
// Made on first use: the biome names come from the assets, which are not found before main().
const std::string& Usage() {
  // A function-local static is initialised once, by the first call, so later messages reuse the
  // text and the returned reference stays valid until the program exits.
  static const std::string text = UsageText();
  return text;
}
// Held by the running game for its lifetime: one game per data folder.
constexpr const char* kLockFileName = "kestrin.lock";

// Filled by Parse and then read by main. A number of -1 or an empty text means the option was not
// given. The Given flags serve options where that is not enough: --bot-seed, whose default 0 is
// also a legal value, and --screenshot and --dump-ui, where an empty text has to be refused rather
// than taken as absent.
struct Arguments {
  bool headless = false;
  bool dataDirGiven = false;
  std::string script;
  std::string dumpUi;
  bool screenshotGiven = false, dumpUiGiven = false;
  bool playHole = false;
  int seed = 0;
  bool fromCode = false;  // the hole came from a code (or the day): biome, tee and basket too
  HoleCode code;
  // When this stays -1, main takes the biome from the hole code, or from the seed if there is no
  // code.
  int biome = -1;
  // Indices from ParseLength, which main casts to TeeLength and BasketLength. At -1 the request
  // keeps the length it already has.
  int tee = -1, basket = -1;
  bool bot = false;
  bool botSeedGiven = false;
  int botSeed = 0;
  std::string shots;
  std::string record, replay;
  std::string round;  // "practice", "quick" or "course"
  std::string courseCode;  // canonical text
  // A course of 0 and a stop after 0 throws are both accepted on the command line, so "not given"
  // has to be -1 and the tests compare with < 0 or >= 0.
  int course = -1, holes = -1, quitAfterThrows = -1;
  std::optional<GraphicsQuality> graphics;
  std::string match;  // "quick"
  std::string services, tokenFile;
  FrameLoop::Options loop;
  WindowOptions window;
};

// The position in the array is the result, so "blue" gives 2. Main casts that number straight to
// TeeLength or BasketLength, so this order has to stay the same as in both enums. The match is
// exact, including case; other texts give -1.
int ParseLength(const std::string& text) {
  static const char* names[] = {"red", "white", "blue", "gold"};
  for (int i = 0; i < 4; ++i)
    if (text == names[i]) return i;
  return -1;
}

// The files of a data folder that only the game writes: the database with its journal, log
// and log index, the session log and the lock; those of the default folder too, so a run on
// another folder cannot write over the player's saved game either.
void GuardGameFiles(const std::filesystem::path& folder) {
  // These are bare file names, joined to each folder below. A new file that the game keeps in its
  // data folder belongs in this list, or --screenshot and --dump-ui could be pointed at it.
  std::vector<std::string> names = {KestrinDatabaseManager::FileName, LogManager::FileName, kLockFileName};
  // The companions are suffixes of the database's file name, not names of their own, so each is
  // appended to it.
  for (const std::string& suffix : DatabaseCompanions()) names.push_back(KestrinDatabaseManager::FileName + suffix);
  std::vector<std::filesystem::path> files;
  // Without --data-dir both entries are the default folder and each path is listed twice, which
  // only makes the list longer.
  for (const std::filesystem::path& f : {folder, Files::DefaultDataFolder()})
    for (const std::string& name : names) files.push_back(f / name);
  OutputFile::Guard(std::move(files));
}

// Returns -1 to go on, else the exit code.
int Parse(int argc, char** argv, Arguments& args) {
  // The loop reads the options one by one and the checks after it compare them with one another,
  // so those checks do not depend on the order of the words. With no arguments the range is empty
  // and the loop is skipped.
  std::vector<std::string> a(argv + 1, argv + argc);
  for (size_t i = 0; i < a.size(); ++i) {
    const std::string& opt = a[i];
    // Takes the next word whatever it looks like, so "--script --bot" reads "--bot" as the file
    // name. Moving i here makes the outer loop go on after the value. An empty text is passed on,
    // and options that cannot use one refuse it themselves.
    auto value = [&](std::string& out) {
      if (i + 1 >= a.size()) {
        std::fprintf(stderr, "kestrin: %s needs a value.\n%s", opt.c_str(), Usage().c_str());
        return false;
      }
      out = a[++i];
      return true;
    };
    std::string v;
    // One reading for every number: see platform/NumberText.h.
    auto whole = [&](int64_t low, int64_t high, int64_t& out) {
      // Both ways to fail have printed their message by the time this returns false, so the caller
      // only has to return 2. The result is written on success alone.
      if (!value(v)) return false;
      if (auto n = ParseWholeNumber(v, low, high)) {
        out = *n;
        return true;
      }
      std::fprintf(stderr, "kestrin: %s needs a whole number from %lld to %lld, not '%s'.\n", opt.c_str(),
                   static_cast<long long>(low), static_cast<long long>(high), v.c_str());
      return false;
    };
    // Kept in 64 bits so that the range is checked before the number is narrowed to an int.
    int64_t number = 0;
    if (opt == "--help" || opt == "-h") {
      std::fputs(Usage().c_str(), stdout);
      return 0;
    } else if (opt == "--headless") {
      args.headless = true;
    } else if (opt == "--data-dir") {
      if (!value(v)) return 2;
      if (v.empty()) {
        std::fprintf(stderr, "kestrin: --data-dir needs a folder name, not an empty text.\n");
        return 2;
      }
      // The folder is set while the options are still being read. Whether it can hold the game's
      // files is asked after the loop, through Files::DataFolderProblem.
      Files::SetDataFolder(v);
      args.dataDirGiven = true;
    } else if (opt == "--window") {
      if (!value(v)) return 2;
      int w = 0, h = 0;
      char tail = 0;
      // The trailing %c catches anything behind the height: "1280x720" fills two fields and
      // passes, "1280x720p" fills three and "1280" only one, and both of these are refused.
      if (std::sscanf(v.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 160 || h < 160 || w > 8192 || h > 8192) {
        std::fprintf(stderr, "kestrin: --window needs WIDTHxHEIGHT in pixels (160 to 8192 each), not '%s'.\n",
                     v.c_str());
        return 2;
      }
      args.window.width = w;
      args.window.height = h;
    } else if (opt == "--frames") {
      if (!whole(0, INT32_MAX, number)) return 2;
      args.loop.maxFrames = number;
    } else if (opt == "--fixed-dt") {
      if (!value(v)) return 2;
      // Below a ten-thousandth of a second game time all but stops; above a second a flight skips.
      auto dt = ParseDecimalNumber(v, 0.0001, 1);
      if (!dt) {
        std::fprintf(stderr, "kestrin: --fixed-dt needs seconds from 0.0001 to 1, not '%s'.\n", v.c_str());
        return 2;
      }
      args.loop.fixedDt = *dt;
    } else if (opt == "--screenshot") {
      if (!value(args.loop.screenshot)) return 2;
      args.screenshotGiven = true;
    } else if (opt == "--script") {
      if (!value(args.script)) return 2;
    } else if (opt == "--dump-ui") {
      if (!value(args.dumpUi)) return 2;
      args.dumpUiGiven = true;
    } else if (opt == "--play-hole" && i + 1 < a.size() && !ParseWholeNumber(a[i + 1], INT64_MIN, INT64_MAX)) {
      // Only words that are not whole numbers come here. "--play-hole 42" goes on to the next
      // branch, and so does 5000000000, which is then refused there with the range of a seed. A
      // --play-hole at the end of the line also falls through, to get the message about a missing
      // value.
      v = a[++i];
      try {
        // "daily" is turned into a code once, here, so a run that goes past midnight keeps the
        // hole it started with. Both calls are inside the try, so a failure of either ends as a
        // wrong argument.
        args.code = v == "daily" ? DailyHole::For(DailyHole::Today()) : HoleCode::Parse(v);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrin: --play-hole needs a seed, a hole code or 'daily'; '%s': %s.\n", v.c_str(),
                     e.what());
        return 2;
      }
      args.playHole = args.fromCode = true;
      // The seed is copied because main builds a request from args.seed first, before it replaces
      // that request with the one from the code.
      args.seed = args.code.Seed;
    } else if (opt == "--play-hole" || opt == "--bot-seed") {
      if (!whole(INT32_MIN, INT32_MAX, number)) return 2;
      if (opt == "--play-hole") {
        args.playHole = true;
        args.seed = static_cast<int>(number);
      } else {
        // Noted separately because a seed of 0 cannot be told from the default, and --bot-seed
        // without --bot is refused below.
        args.botSeedGiven = true;
        args.botSeed = static_cast<int>(number);
      }
    } else if (opt == "--tee" || opt == "--basket") {
      if (!value(v)) return 2;
      const int length = ParseLength(v);
      if (length < 0) {
        std::fprintf(stderr, "kestrin: %s needs red, white, blue or gold, not '%s'.\n", opt.c_str(), v.c_str());
        return 2;
      }
      (opt == "--tee" ? args.tee : args.basket) = length;
    } else if (opt == "--round") {
      if (!value(args.round)) return 2;
      if (args.round != "practice" && args.round != "quick" && args.round != "course") {
        std::fprintf(stderr, "kestrin: --round needs practice, quick or course, not '%s'.\n", args.round.c_str());
        return 2;
      }
    } else if (opt == "--course-code") {
      if (!value(v)) return 2;
      try {
        // Storing the text of the parsed code, not the words typed, means that the round gets one
        // spelling that has already been read successfully.
        args.courseCode = CourseCode::Parse(v).Text();
      } catch (const CodeError& e) {
        std::fprintf(stderr, "kestrin: --course-code: %s.\n", e.what());
        return 2;
      }
    } else if (opt == "--course" || opt == "--holes" || opt == "--quit-after-throws") {
      // A round or match needs at least one hole, while course 0 and a stop after 0 throws are let
      // through. The upper limit keeps the cast to int below lossless.
      if (!whole(opt == "--holes" ? 1 : 0, 100000, number)) return 2;
      (opt == "--course"  ? args.course
       : opt == "--holes" ? args.holes
                          : args.quitAfterThrows) = static_cast<int>(number);
    } else if (opt == "--match") {
      if (!value(args.match)) return 2;
      if (args.match != "quick") {
        std::fprintf(stderr, "kestrin: --match needs quick, not '%s'.\n", args.match.c_str());
        return 2;
      }
    } else if (opt == "--services" || opt == "--token-file") {
      if (!value(v)) return 2;
      if (v.empty()) {
        std::fprintf(stderr, "kestrin: %s needs a value, not an empty text.\n", opt.c_str());
        return 2;
      }
      (opt == "--services" ? args.services : args.tokenFile) = v;
    } else if (opt == "--bot") {
      args.bot = true;
    } else if (opt == "--shots") {
      if (!value(args.shots)) return 2;
    } else if (opt == "--graphics") {
      if (!value(v)) return 2;
      if (v == "low")
        args.graphics = GraphicsQuality::Low;
      else if (v == "medium")
        args.graphics = GraphicsQuality::Medium;
      else if (v == "high")
        args.graphics = GraphicsQuality::High;
      else {
        std::fprintf(stderr, "kestrin: --graphics needs low, medium or high, not '%s'.\n", v.c_str());
        return 2;
      }
    } else if (opt == "--record" || opt == "--replay") {
      if (!value(opt == "--record" ? args.record : args.replay)) return 2;
      // An empty name has to be refused here, because the later checks and main read an empty
      // record or replay as an option that was not given.
      if ((opt == "--record" ? args.record : args.replay).empty()) {
        std::fprintf(stderr, "kestrin: %s needs a file name.\n", opt.c_str());
        return 2;
      }
    } else if (opt == "--biome") {
      if (!value(v)) return 2;
      args.biome = ParseBiome(v);
      // A negative result must not get past this point: it would look the same as no --biome at
      // all, and the hole would quietly take its biome from the seed.
      if (args.biome < 0) {
        std::fprintf(stderr, "kestrin: --biome needs 0-%d or a biome name, not '%s'.\n", BiomeTypeCount() - 1,
                     v.c_str());
        return 2;
      }
    } else {
      std::fprintf(stderr, "kestrin: unknown option '%s'.\n%s", opt.c_str(), Usage().c_str());
      return 2;
    }
  }
  // The three branches are match, round and neither. Match has to come first, since it uses
  // --holes without --round and the last branch would refuse that. The text can be tested for
  // emptiness because the loop accepts only "quick".
  if (!args.match.empty()) {
    if (!args.bot || args.playHole || !args.round.empty() || args.holes < 0 || args.course >= 0 ||
        args.quitAfterThrows >= 0) {
      std::fprintf(stderr, "kestrin: --match goes with --bot and --holes K, without --play-hole or --round.\n");
      return 2;
    }
  } else if (!args.round.empty()) {
    const bool practice = args.round == "practice", course = args.round == "course";
    if (!args.bot || args.playHole) {
      std::fprintf(stderr, "kestrin: --round goes with --bot and without --play-hole.\n");
      return 2;
    }
    // Each mode has one source for its holes and refuses the other two: a course code, a course
    // number or a count of holes. "--round quick --holes 9" passes; adding "--course 2" makes it
    // wrong, because args.course is then no longer negative.
    const bool wrong = course     ? (args.courseCode.empty() || args.course >= 0 || args.holes >= 0)
                       : practice ? (args.course < 0 || args.holes >= 0 || !args.courseCode.empty())
                                  : (args.holes < 0 || args.course >= 0 || !args.courseCode.empty());
    if (wrong) {
      std::fprintf(stderr,
                   "kestrin: --round practice takes --course N, --round quick takes --holes K, --round course takes "
                   "--course-code CODE.\n");
      return 2;
    }
  } else if (args.course >= 0 || args.holes >= 0 || args.quitAfterThrows >= 0 || !args.courseCode.empty()) {
    std::fprintf(stderr, "kestrin: --course, --course-code, --holes and --quit-after-throws go with --round.\n");
    return 2;
  }
  if (!args.tokenFile.empty() && args.services.empty()) {
    std::fprintf(stderr, "kestrin: --token-file goes with --services.\n");
    return 2;
  }
  // --bot and --bot-seed count as options of a single hole only when no round or match uses them,
  // and --shots only when no match does. So "--bot --round quick --holes 3" leaves this false,
  // while adding "--shots DIR" makes it true and the run is refused for want of --play-hole.
  const bool holeOptions = args.biome >= 0 || args.tee >= 0 || args.basket >= 0 ||
                           ((args.bot || args.botSeedGiven) && args.round.empty() && args.match.empty()) ||
                           (!args.shots.empty() && args.match.empty());
  if (holeOptions && !args.playHole) {
    std::fprintf(stderr, "kestrin: --biome, --tee, --basket, --bot, --bot-seed and --shots go with --play-hole.\n");
    return 2;
  }
  if (!args.record.empty() && !args.playHole) {
    std::fprintf(stderr, "kestrin: --record goes with --play-hole.\n");
    return 2;
  }
  // --biome, --tee, --basket, --shots and --record need not be named here: without --play-hole
  // they were refused above, and with it this test refuses the run.
  if (!args.replay.empty() && (args.playHole || args.bot || !args.round.empty() || !args.match.empty() || args.dataDirGiven)) {
    std::fprintf(stderr,
                 "kestrin: --replay plays the replay's own hole in a folder of its own: without --play-hole, --bot, "
                 "--round or --data-dir.\n");
    return 2;
  }
  if (!args.record.empty()) {
    std::error_code ec;
    // Made absolute first, because a bare file name has an empty parent path; this way its folder
    // is the current one. The error_code forms report a failure as false or an empty path instead
    // of throwing out of Parse.
    const std::filesystem::path folder = std::filesystem::absolute(args.record, ec).parent_path();
    if (!std::filesystem::is_directory(folder, ec) || std::filesystem::is_directory(args.record, ec)) {
      std::fprintf(stderr, "kestrin: --record %s: name a file in a folder that exists.\n", args.record.c_str());
      return 2;
    }
  }
  if (args.botSeedGiven && !args.bot) {
    std::fprintf(stderr, "kestrin: --bot-seed goes with --bot.\n");
    return 2;
  }
  if (!args.shots.empty() && args.headless) {
    std::fprintf(stderr, "kestrin: --shots needs a window (drop --headless).\n");
    return 2;
  }
  // The pairs hold pointers into args, so the texts themselves are looked at. This comes before
  // the checks further down, which skip an empty name as if the option were absent.
  for (auto [given, name, file] : {std::tuple{args.screenshotGiven, "--screenshot", &args.loop.screenshot},
                                   std::tuple{args.dumpUiGiven, "--dump-ui", &args.dumpUi}}) {
    if (given && file->empty()) {
      std::fprintf(stderr, "kestrin: %s needs a file name, not an empty text.\n", name);
      return 2;
    }
  }
  if (!args.shots.empty()) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Whether the folder can be written in is tried out by making a file. The process number keeps
    // two runs from using the same name, and O_EXCL makes the open fail rather than touch a file
    // that is already there.
    const fs::path probe = fs::path(args.shots) / (".kestrin-write-test-" + std::to_string(::getpid()));
    const int fd = fs::is_directory(args.shots, ec) ? ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600) : -1;
    if (fd < 0) {
      std::fprintf(stderr, "kestrin: --shots %s is not a folder the game can write in.\n", args.shots.c_str());
      return 2;
    }
    ::close(fd);
    // The probe is removed at once, so the folder holds only the screenshots. A failure to remove
    // it is left in ec and does not stop the run.
    fs::remove(probe, ec);
  }
  // The picture is written from the last frame, so without these checks a wrong folder would come
  // to light only after the whole run had been played.
  if (const std::string& shot = args.loop.screenshot; !shot.empty()) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path folder = fs::absolute(shot, ec).parent_path();
    if (args.headless) {
      std::fprintf(stderr, "kestrin: --screenshot needs the window; a run with --headless draws nothing.\n");
      return 2;
    }
    if (!fs::is_directory(folder, ec)) {
      std::fprintf(stderr, "kestrin: --screenshot %s: the folder %s does not exist.\n", shot.c_str(), folder.c_str());
      return 2;
    }
    if (fs::is_directory(shot, ec)) {
      std::fprintf(stderr, "kestrin: --screenshot %s is a folder, not a file name.\n", shot.c_str());
      return 2;
    }
  }
  // A folder named on the command line that cannot hold the game's files is a wrong argument.
  if (args.dataDirGiven) {
    if (std::string problem = Files::DataFolderProblem(); !problem.empty()) {
      std::fprintf(stderr, "kestrin: --data-dir: %s.\n", problem.c_str());
      return 2;
    }
  }
  // No output may land on the saved game or the files beside it, whatever links lead there.
  GuardGameFiles(args.dataDirGiven ? Files::DataFolder() : Files::DefaultDataFolder());
  // This needs the guard list set just above. Only a clash with a game file ends the run here;
  // another problem with the path is left to the writing itself. The test looks for words in
  // OutputFile's message, so the two have to be changed together.
  for (auto [name, file] : {std::pair{"--screenshot", &args.loop.screenshot}, std::pair{"--dump-ui", &args.dumpUi}}) {
    if (file->empty()) continue;
    std::string problem = OutputFile::Problem(*file);
    if (problem.find("the game's own") != std::string::npos) {
      std::fprintf(stderr, "kestrin: %s %s.\n", name, problem.c_str());
      return 2;
    }
  }
  return -1;
}

// A script that runs out of lines without quitting leaves a window open for the player; a
// headless run has nobody to hand over to and ends there.
class ScriptEnd : public Component {
 public:
  Handle<UiScript> Script;
  void LateUpdate() override {
    // The handle is resolved again each frame and tested for null, so a script object that is gone
    // does no harm; the loop then simply runs on.
    if (UiScript* s = Script.Get(); s && s->Finished()) FrameLoop::Quit();
  }
  int LateUpdateOrder() const override { return 1000; }
};

// The script object survives the loader scene, so it runs in the game scene from its first frame.
UiScript* AddScript(World& world, const std::string& file, FrameBackend* backend, bool headless, std::string& error) {
  // Returns null with the reason in error when the file cannot be loaded, and main then ends with
  // 1 before a scene is loaded. On success the world owns the object and the caller gets only a
  // pointer to its component.
  SceneObject* object = world.CreateObject("UiScript");
  world.DontDestroyOnLoad(object);
  auto* script = object->AddComponent<UiScript>();
  if (!script->Load(file, error)) return nullptr;
  AddGameScriptCommands(*script);
  // The lambda keeps a copy of the raw pointer, while main's unique_ptr owns the backend. Main
  // resets the world before that backend is destroyed, so the command does not outlive it in a
  // normal run. A null pointer is the sign of a headless run.
  script->AddLineCommand("screenshot", [backend](const std::vector<std::string>& words, std::string& why) {
    if (words.empty()) {
      why = "screenshot needs a file";
      return UiScript::Status::Failed;
    }
    if (!backend) {
      why = "screenshot needs a window (a run with --headless draws nothing to write to " + words[0] + ")";
      return UiScript::Status::Failed;
    }
    // The backend puts its reason into why, which is then given the command's name in front. The
    // command finishes within this one call, so the script does not wait for it.
    if (backend->Screenshot(words[0], why)) return UiScript::Status::Done;
    why = "screenshot: " + why;
    return UiScript::Status::Failed;
  });
  if (headless) object->AddComponent<ScriptEnd>()->Script = script;
  return script;
}
}  // namespace

// The steps build on one another. Parse settles the data folder, a bot or replay run may swap it
// for a temporary one, the lock is taken on the result, and only then do the services start.
// Scenes are registered next, and the first is loaded just before the frames run. A wrong argument
// ends with 2, a failure found here with 1.
int main(int argc, char** argv) {
  Arguments args;
  if (int code = Parse(argc, argv, args); code >= 0) return code;
  // Only the presence of the variable counts, so setting it to 0 or to an empty text also turns
  // the echo on.
  Log::SetEcho(std::getenv("KESTRIN_LOG_ECHO") != nullptr);

  // Stays null with --headless. That null is passed on to the script commands, the scene options
  // and the frame loop, which take it to mean that there is no window.
  std::unique_ptr<FrameBackend> backend;
  if (!args.headless) {
    std::string error;
    backend = CreateWindowBackend(args.window, error);
    if (!backend) {
      std::fprintf(stderr, "kestrin: cannot open a window: %s.\nRun with --headless to play without a display.\n",
                   error.c_str());
      return 1;
    }
  }

  // The bot plays with a bag of its own: its wear and lies go to a folder that is removed at
  // the end, so every run starts from the same discs and the player's are never touched.
  std::optional<ReplayFile> replay;
  // The replay is read before the temporary folder is made, so a file that cannot be read ends the
  // run without leaving a folder behind.
  if (!args.replay.empty()) {
    try {
      replay = ReplayFile::Read(args.replay);
    } catch (const ReplayError& e) {
      std::fprintf(stderr, "kestrin: --replay %s: %s.\n", args.replay.c_str(), e.what());
      return 1;
    }
  }
  std::filesystem::path botFolder;
  // With --data-dir the bot plays in the folder it was given, botFolder stays empty and nothing is
  // removed at the end.
  if ((args.bot || replay) && !args.dataDirGiven) {
    botFolder = std::filesystem::temp_directory_path() / ("kestrin-bot-" + std::to_string(::getpid()));
    // A process number can come round again, so remains of an earlier run that was cut short are
    // cleared first. The new folder has to be set before the lock and the services below, since
    // both go by Files.
    std::filesystem::remove_all(botFolder);
    std::filesystem::create_directories(botFolder);
    Files::SetDataFolder(botFolder);
  }
  // A destructor does the removal so that it happens on every later return from main, the early
  // ones included. The object is declared before the lock and the services and is therefore
  // destroyed after them, when they are finished with the folder. Errors are ignored, since an
  // exception leaving a destructor would end the program.
  struct RemoveFolder {
    std::filesystem::path path;
    ~RemoveFolder() {
      std::error_code ignored;
      if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
  } cleanup{botFolder};

  // One game per data folder: a second one would play the same stored round and file its
  // holes twice. A folder that cannot be used is reported by the start itself.
  FolderLock lock;
  if (Files::DataFolderProblem().empty()) {
    const std::string folder = Files::DataPath();
    std::string error;
    const FolderLock::Result taken = lock.Take(folder, kLockFileName, error);
    if (taken != FolderLock::Result::Taken) {
      // Held means another game has the folder, and the message names it. For other results the
      // reason is the text that Take left in error.
      const std::string why = taken == FolderLock::Result::Held
                                  ? "the game is already running with this data folder (" + folder + ")"
                                  : error;
      if (args.headless) {
        std::fprintf(stderr, "kestrin: the game cannot start: %s.\n", why.c_str());
        return 1;
      }
      // The window says it until the player closes it; nothing in the folder is touched.
      KestrinCore::StartRefusal = why + ".";
      // The refusal set above also keeps the services from starting further down, since that step
      // asks for an empty StartRefusal.
      Files::UseNoDataFolder();
    }
  }

  // A server of one's own for the game services, and the player's token for it.
  if (!args.services.empty()) Settings::Override("services_address", args.services);
  if (!args.tokenFile.empty()) Settings::Override("services_token_file", args.tokenFile);
  // The game services: the embedded server on loopback, or the one `services_address` names.
  // A data folder or settings file the start will refuse gets none; nor does a lost service
  // stop the game.
  std::unique_ptr<ServicesBoot> services;
  if (Files::DataFolderProblem().empty() && KestrinCore::StartRefusal.empty() && Settings::Problem().empty()) {
    services = ServicesBoot::Start();
    // A problem is only printed. The object is kept and the run goes on, so play does not depend
    // on the services.
    if (!services->Problem().empty())
      std::fprintf(stderr, "kestrin: the game services are not available: %s\n", services->Problem().c_str());
  }

  World& world = World::Get();
  RenderSettings::OverrideQuality(args.graphics);
  // With a window the player can read the message and close it; a headless run would have nobody
  // to end it.
  KestrinCore::QuitWhenStartFails = args.headless;
  KestrinCore::StopOnFailure = true;
  // A script is no player to read the message and close the window.
  KestrinCore::QuitWhenPlayFails = args.headless || !args.script.empty();
  // Exactly one set of scenes is registered, and LoadSceneNow(0) below starts whichever it was.
  // Parse has already refused the combinations of match, round, hole and replay, so the order of
  // the branches hides no option.
  if (!args.match.empty()) {
    MatchRunOptions options;
    options.Holes = args.holes;
    options.BotSeed = args.botSeed;
    options.ShotsFolder = args.shots;
    options.Backend = backend.get();
    // A drawn frame is slower than a headless one: a window gets longer for each step.
    if (backend) options.StepTimeout = 900;
    RegisterMatchScenes(world, options);
  } else if (!args.round.empty()) {
    RoundRunOptions options;
    // True for "course" as well as "practice". The two differ in the fields below: a practice
    // round has a course number and an empty code, a course round has a code and a number of -1.
    // Holes is -1 for both.
    options.Practice = args.round != "quick";
    options.Course = args.course;
    options.CourseCode = args.courseCode;
    options.Holes = args.holes;
    options.BotSeed = args.botSeed;
    options.QuitAfterThrows = args.quitAfterThrows;
    RegisterRoundScenes(world, options);
  } else if (args.playHole || replay) {
    PlayHoleOptions options;
    const int biomes = BiomeTypeCount();
    // The remainder is taken on unsigned values so that a negative seed also gives a valid biome.
    // With 5 biomes, seed 7 gives 2 and seed -1 becomes 4294967295, which gives 0; a signed
    // remainder would have given -1.
    options.Request = HoleRequest::Generated(
        args.seed, args.biome >= 0
                       ? args.biome
                       : static_cast<int>(static_cast<unsigned>(args.seed) % static_cast<unsigned>(biomes)));
    // What is more specific comes later and wins: first the request made from the seed, then the
    // one from the code, which replaces it whole, and last the biome, tee and basket named on the
    // command line.
    if (args.fromCode) {
      options.Request = args.code.Request();
      if (args.biome >= 0) options.Request.BiomeTypeId = args.biome;
    }
    if (args.tee >= 0) options.Request.Tee = static_cast<TeeLength>(args.tee);
    if (args.basket >= 0) options.Request.Basket = static_cast<BasketLength>(args.basket);
    options.Bot = args.bot;
    options.BotSeed = args.botSeed;
    options.ShotsFolder = args.shots;
    options.Backend = backend.get();
    options.RecordTo = args.record;
    // Parse lets no --play-hole through with --replay, so the request built above is a placeholder
    // that the replay's own hole replaces. A --fixed-dt given by the user is kept; the step of
    // 1/60 second is set only when there is none.
    if (replay) {
      // Without a window nobody watches: the throws follow one another as fast as frames go.
      if (args.headless && args.loop.fixedDt <= 0) args.loop.fixedDt = 1.0 / 60.0;
      options.Request = replay->Hole.Request();
      options.Replay = replay;
      options.Paced = !args.headless;
    }
    RegisterPlayHoleScenes(world, options);
  } else {
    RegisterGameScenes(world);
  }
  try {
    Handle<UiScript> script;
    if (!args.script.empty()) {
      std::string error;
      // The script is added before the first scene is loaded. AddScript marks its object to
      // outlive scene loads, without which the step below could remove it.
      script = AddScript(world, args.script, backend.get(), args.headless, error);
      if (!script) {
        std::fprintf(stderr, "kestrin: %s\n", error.c_str());
        return 1;
      }
    }
    world.LoadSceneNow(0);
    FrameLoop loop(world, backend.get());
    int code = loop.Run(args.loop);
    // The bot's result is asked for only when the loop itself ended well, so a failure of the loop
    // is not replaced by a good score. Each way of playing has its own exit code function, chosen
    // in the same order as the scenes were registered.
    if (code == 0 && args.bot)
      code = !args.match.empty() ? MatchRunExitCode() : args.round.empty() ? PlayHoleExitCode() : RoundRunExitCode();
    if (replay) {
      const ReplayRunner* runner = PlayHoleReplay();
      // A replay cut short, for example by --frames, counts as a failure even if the throws so far
      // matched. A nonzero code from the loop is kept in that case.
      if (!runner || !runner->Done()) {
        std::fprintf(stderr, "kestrin: the replay did not play to its end.\n");
        code = code ? code : 1;
      } else if (!runner->Reproduced()) {
        std::fprintf(stderr, "kestrin: %s.\n", runner->Failure().c_str());
        code = 1;
      }
    }
    if (code != 0 && !loop.ScreenshotError().empty())
      std::fprintf(stderr, "kestrin: the screenshot could not be written: %s.\n", loop.ScreenshotError().c_str());
    // The reason was printed when play stopped.
    if (!KestrinCore::PlayFailure().empty()) code = 1;
    // The reason was shown and printed when the start failed.
    if (code == 0 && !KestrinCore::StartFailure().empty()) code = 1;
    // A failed line turns the exit code to 1 even when the loop and the bot reported success,
    // which is what makes a script usable as a test.
    if (script && script->Failed()) {
      std::fprintf(stderr, "kestrin: %s\n", script->FailureMessage().c_str());
      code = 1;
    }
    // The dump has to come before the world is reset, while the widgets of the last frame still
    // exist.
    if (!args.dumpUi.empty()) {
      std::string error;
      if (!UiScript::DumpTree(args.dumpUi, error)) {
        std::fprintf(stderr, "kestrin: --dump-ui: %s.\n", error.c_str());
        code = 1;
      }
    }
    // The world's objects go first, while the services and the window are still there for them,
    // and the services go next. The lock is released and the temporary folder removed only after
    // that, as main's locals are destroyed.
    world.Reset();
    services.reset();
    return code;
  } catch (const std::exception& e) {
    Log::Exception(e);
    std::fprintf(stderr, "kestrin: %s\n", e.what());
    return 1;
  }
}
