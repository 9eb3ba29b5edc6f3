#pragma once
// What a played hole means for the rest of the game, as the game plays it: each throw and
// water penalty counted in the statistics, the hole scored and rewarded, filed in the round
// with the round's reset in one write, the round finished, discarded or posted.
#include "holeplay/HoleOutcomes.h"
#include "progression/GameServicesLink.h"

namespace kestrin {

class RoundOutcomes : public HoleOutcomes {
 public:
  void CountThrow(ThrowScale scale) override;
  void CountOutOfBounds() override;
  std::string ScoreHole() override;
  void FinishHole() override;
  void FinishRound() override;
  void DiscardRound() override;
  void SubmitScore() override;

  // Where the round's score goes (not owned); none: nowhere.
  GameServicesLink* Services = nullptr;
};

}  // namespace kestrin
