// kestrin-tool replay verify: plays a replay through the hole session, without a window, and
// prints the score it reproduces, or says which throw came to rest elsewhere.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ToolCommands.h"
#include "holegen/DailyHole.h"
#include "holeplay/ReplayFile.h"
#include "holeplay/ReplayRunner.h"
#include "platform/Files.h"
#include "platform/FrameLoop.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "scene/HoleSessionScene.h"
#include "startup/KestrinCore.h"

namespace kestrin {
namespace {

int Usage(int code) {
  std::fputs(
      "Usage: kestrin-tool replay verify FILE [--claim THROWS] [--daily YYYY-MM-DD]\n"
      "  Plays the replay's throws on its hole and prints the score they reproduce as JSON; exits 1\n"
      "  with the first throw that comes to rest elsewhere, when the file cannot be played, when\n"
      "  the score differs from the claimed one, or when the hole is not that day's daily hole.\n",
      code ? stderr : stdout);
  return code;
}

// Checks the cheap things first: the options, then the file, then the day, and only then plays the
// replay. It returns 2 for a bad command line, 1 when the replay is refused or fails, and 0 when
// it is reproduced.
int Verify(const std::vector<std::string>& args) {
  if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h")) return Usage(0);
  // args[0] is "verify" and args[1] the file, and options come in pairs, so a complete command has
  // an even count. "verify FILE --claim" has three words and gets the usage text.
  if (args.size() < 2 || args.size() % 2 != 0) return Usage(2);
  int claim = -1;
  std::optional<CivilDate> daily;
  for (size_t i = 2; i + 1 < args.size(); i += 2) {
    // A negative claim means "not given yet". A second --claim fails this test and falls through
    // to the usage text, as a second --daily does.
    if (args[i] == "--claim" && claim < 0) {
      try {
        size_t used = 0;
        claim = std::stoi(args[i + 1], &used);
        // stoi stops at the first character that is not a digit: for "12abc" it returns 12 with
        // used at 2, not 5. The throw joins stoi's own exceptions in the catch below, so they
        // share one message.
        if (used != args[i + 1].size() || claim < 1) throw std::invalid_argument("");
      } catch (...) {
        std::fprintf(stderr, "kestrin-tool replay: --claim needs a number of throws, not '%s'.\n", args[i + 1].c_str());
        return 2;
      }
    } else if (args[i] == "--daily" && !daily) {
      daily = CivilDate::Parse(args[i + 1]);
      if (!daily) {
        std::fprintf(stderr, "kestrin-tool replay: --daily needs a day as YYYY-MM-DD, not '%s'.\n", args[i + 1].c_str());
        return 2;
      }
    } else {
      return Usage(2);
    }
  }
  const std::string path = args[1];
  ReplayFile replay;
  try {
    replay = ReplayFile::Read(path);
  } catch (const ReplayError& e) {
    std::fprintf(stderr, "kestrin-tool replay: %s: %s.\n", path.c_str(), e.what());
    return 1;
  }
  // A day's board takes only that day's hole.
  if (daily && DailyHole::For(*daily).Text() != replay.Hole.Text()) {
    std::fprintf(stderr, "kestrin-tool replay: %s: the replay plays the hole %s, not the daily hole of %s.\n", path.c_str(),
                 replay.Hole.Text().c_str(), daily->Text().c_str());
    return 1;
  }

  // The hole is played in a folder of its own, removed at the end; the settings (the key) of a
  // folder named with --data-dir come along.
  namespace fs = std::filesystem;
  // Must be worked out before SetDataFolder below points the data folder at the scratch one. It
  // stays empty when there is no data folder, and then nothing is copied.
  const fs::path settings = Files::HasDataFolder() ? Files::DataFolder() / "settings.json" : fs::path();
  // The process id keeps two runs at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("kestrin-verify-" + std::to_string(::getpid()));
  std::error_code ec;
  // Clears what an earlier run with the same process id may have left. Its error is overwritten by
  // the next call, so only a failure to make the folder stops the command.
  fs::remove_all(folder, ec);
  fs::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "kestrin-tool replay: no scratch folder could be made: %s.\n", ec.message().c_str());
    return 1;
  }
  // From here on the folder goes on every return and on an exception. At the normal end this
  // happens after world.Reset(), because the destructor runs as the function returns.
  struct Remove {
    fs::path p;
    ~Remove() {
      std::error_code ignored;
      fs::remove_all(p, ignored);
    }
  } cleanup{folder};
  if (!settings.empty() && fs::exists(settings, ec)) fs::copy_file(settings, folder / "settings.json", ec);
  Files::SetDataFolder(folder);
  // Comes after both the copy and the change of folder, so that the settings are read from the
  // scratch folder.
  Settings::Reload();

  World& world = World::Get();
  KestrinCore::QuitWhenStartFails = true;
  PlayHoleOptions options;
  options.Request = replay.Hole.Request();
  options.Replay = replay;
  options.ReplayOut = nullptr;
  RegisterPlayHoleScenes(world, options);
  world.LoadSceneNow(0);
  FrameLoop loop(world, nullptr);
  FrameLoop::Options run;
  // Each frame counts as a sixtieth of a second, so the limit below allows about 3333 seconds of
  // play, or some 55 minutes.
  run.fixedDt = 1.0 / 60.0;
  // A hole of thirty throws is done well within this; a replay that stalls is not played for ever.
  run.maxFrames = 200000;
  loop.Run(run);
  // Used only up to the reset at the end of this function.
  const ReplayRunner* runner = PlayHoleReplay();
  int code = 0;
  // The order matters, since only the first failure is reported. A game that did not start also
  // has no finished replay, and the throws are compared with the claim only once they have been
  // reproduced.
  if (!KestrinCore::StartFailure().empty()) {
    std::fprintf(stderr, "kestrin-tool replay: the game could not start to play it.\n");
    code = 1;
  } else if (!runner || !runner->Done()) {
    std::fprintf(stderr, "kestrin-tool replay: %s: the replay did not play to its end.\n", path.c_str());
    code = 1;
  } else if (!runner->Reproduced()) {
    std::fprintf(stderr, "kestrin-tool replay: %s: %s.\n", path.c_str(), runner->Failure().c_str());
    code = 1;
  } else if (claim >= 0 && claim != replay.Score()) {
    std::fprintf(stderr, "kestrin-tool replay: %s: the replay reproduces %d throws, not the claimed %d.\n",
                 path.c_str(), replay.Score(), claim);
    code = 1;
  } else {
    // The par is a fixed 3 in the text, not a value taken from the replay.
    std::printf("{\"hole\": \"%s\", \"throws\": %d, \"par\": 3}\n", replay.Hole.Text().c_str(), replay.Score());
  }
  world.Reset();
  return code;
}

// Passes the whole list on, so Verify still finds the word "verify" at args[0].
int RunReplay(const std::vector<std::string>& args) {
  if (args.empty()) return Usage(2);
  if (args[0] == "--help" || args[0] == "-h") return Usage(0);
  if (args[0] == "verify") return Verify(args);
  std::fprintf(stderr, "kestrin-tool replay: unknown replay command '%s'.\n", args[0].c_str());
  return Usage(2);
}

const bool registered = tool::Register("replay", "verify a hole's replay: the score its throws reproduce", RunReplay);

}  // namespace
}  // namespace kestrin
