#pragma once
// kestrin --round: the throw bot plays a whole round without the menus. A practice round of a
// course plays every hole in order (taking up a round of that course left in progress), quick
// play plays fresh seeded holes; after each hole a result line, after the round a score line.
// A run cut short by --quit-after-throws leaves a practice round stored for the next run.
#include <cstdio>

namespace kestrin {

class World;

struct RoundRunOptions {
  bool Practice = true;
  int Course = 0;
  int Holes = 1;  // quick play
  int BotSeed = 0;
  int QuitAfterThrows = -1;  // < 0: play to the end
  std::FILE* Out = stdout;
};

void RegisterRoundScenes(World& world, const RoundRunOptions& options);

// 0 when every hole was completed (or the run was cut short as asked), 1 otherwise.
int RoundRunExitCode();

}  // namespace kestrin
