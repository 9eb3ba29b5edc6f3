#pragma once
// The hole session's share of the game scene: the hole's interface (every state panel, laid
// out for a phone held sideways, usable with the mouse), the throw inputs, the touch aiming,
// the camera rig the session frames its states with, and the session itself.
#include <string>

#include "holegen/HoleEngine.h"

namespace kestrin {

class FrameBackend;
class HoleManager;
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
};

// Registers the game scenes so that, once started, the game builds the requested hole and
// opens it in the session (quick play); leaving the hole ends the run.
void RegisterPlayHoleScenes(World& world, const PlayHoleOptions& options);

// The bot's verdict once the run is over: 0 completed, 1 not (or no bot).
int PlayHoleExitCode();

}  // namespace kestrin
