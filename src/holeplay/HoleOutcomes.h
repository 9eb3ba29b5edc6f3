#pragma once
// What a played hole tells the rest of the game: throw statistics, the hole's score and its
// filing in the round, the round's end, the leaderboard. The session calls these at the
// moments the throw cycle names; the default does nothing, so a session without them still
// plays and counts its own throws.
#include <string>

#include "flight/ThrowSettings.h"

namespace kestrin {

class HoleOutcomes {
 public:
  virtual ~HoleOutcomes() = default;
  // A throw came to rest (or was tapped in) under `scale`.
  virtual void CountThrow(ThrowScale) {}
  // A throw ended in water.
  virtual void CountOutOfBounds() {}
  // The finished hole's result text ("Birdie" ...); empty when nothing scores it.
  virtual std::string ScoreHole() { return {}; }
  // Files the hole in the round together with the round's reset (no throws, no lie), as one write.
  virtual void FinishHole() {}
  virtual void FinishRound() {}
  virtual void DiscardRound() {}
  virtual void SubmitScore() {}
};

}  // namespace kestrin
