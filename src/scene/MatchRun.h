#pragma once
// kestrin --bot --match quick --holes K: the throw bot plays a head-to-head match through the
// game's own lobby and match session, as a player would press them: quick match, ready on each
// built hole, the hole played, the result confirmed. Each hole prints one JSON line (seed,
// biome, hashes of the built hole, both players' throws, the winner, the coin), the match a last
// line with the score and the times and message counts the figures come from.
#include <cstdio>
#include <string>

namespace kestrin {

class World;

struct MatchRunOptions {
  int Holes = 1;
  int BotSeed = 0;
  // Longest wait for any one step (an opponent, a hole build, the other player's hole) in
  // seconds of wall time.
  double StepTimeout = 180;
  std::FILE* Out = stdout;
  // In a window: a screenshot of the room and of each hole state as it settles (--shots).
  std::string ShotsFolder;
  class FrameBackend* Backend = nullptr;
};

void RegisterMatchScenes(World& world, const MatchRunOptions& options);

// 0 when every hole of the match was played and confirmed, 1 otherwise.
int MatchRunExitCode();

}  // namespace kestrin
