#pragma once
// kestrin --round: the throw bot plays a whole round without the menus. A practice round of a
// course, or a round of a course code, plays every hole in order (taking up a round of that
// course left in progress), quick play plays fresh seeded holes; after each hole a result line,
// after the round a score line (a code round's also names its board, where it is posted).
// A run cut short by --quit-after-throws leaves a practice round stored for the next run.
#include <cstdio>
#include <string>

namespace kestrin {

class World;

struct RoundRunOptions {
  bool Practice = true;
  int Course = 0;
  // A practice-style round of the course in this code (its canonical text) instead of a fixed one.
  std::string CourseCode;
  int Holes = 1;  // quick play
  int BotSeed = 0;
  int QuitAfterThrows = -1;  // < 0: play to the end
  std::FILE* Out = stdout;
};

void RegisterRoundScenes(World& world, const RoundRunOptions& options);

// 0 when every hole was completed (or the run was cut short as asked), 1 otherwise.
int RoundRunExitCode();

}  // namespace kestrin
