#pragma once
// The hole session's share of the game scene: the hole's interface (every state panel, laid
// out for a phone held sideways, usable with the mouse), the throw inputs, the touch aiming,
// the camera rig the session frames its states with, and the session itself.
#include <cstdio>
#include <optional>
#include <string>

#include "holegen/HoleEngine.h"
#include "holeplay/ReplayFile.h"

namespace kestrin {

class FrameBackend;
class HoleManager;
class ReplayRunner;
class World;

// Builds the session's objects in the game scene; the session, wired to them.
HoleManager* AddHoleSession(World& world);

// What `kestrin --play-hole` plays.
struct PlayHoleOptions {
  HoleRequest Request;
  bool Bot = false;
  int BotSeed = 0;
  std::string ShotsFolder;          // a screenshot on each state entry ("01-PreThrow.png" ...)
  FrameBackend* Backend = nullptr;  // the window, for the screenshots
  std::string RecordTo;             // the hole's replay file, once holed
  std::optional<ReplayFile> Replay;  // play this replay instead of a person (Request from it)
  bool Paced = false;                // the replay at the pace it was played (a window)
  std::FILE* ReplayOut = stdout;     // the replay's throw lines; none: silent
};

// Registers the game scenes so that, once started, the game builds the requested hole and
// opens it in the session (quick play); leaving the hole ends the run.
void RegisterPlayHoleScenes(World& world, const PlayHoleOptions& options);

// The bot's verdict once the run is over: 0 completed, 1 not (or no bot); with a replay, 0
// when it was reproduced.
int PlayHoleExitCode();
// The replay being played, while the run lasts; none without one.
const ReplayRunner* PlayHoleReplay();

}  // namespace kestrin
