#include "holeplay/RoundOutcomes.h"

#include "holeplay/HoleScoring.h"
#include "holeplay/RoundEngine.h"
#include "progression/AchievementManager.h"
#include "progression/StatisticsManager.h"

namespace kestrin {

void RoundOutcomes::CountThrow(ThrowScale scale) {
  const char* name = scale == ThrowScale::Putt       ? "THROWS_PUTTS"
                     : scale == ThrowScale::Approach ? "THROWS_APPROACHES"
                                                     : "THROWS_DRIVES";
  StatisticsManager* stats = StatisticsManager::Instance();
  stats->Increment(name);
  // The total as last loaded: this throw counts at a later check.
  if (AchievementManager::ChecksEnabled())
    AchievementManager::Instance()->CheckTotalThrowsAchievement(stats->ThrowsTotal);
}

void RoundOutcomes::CountOutOfBounds() { StatisticsManager::Instance()->Increment("THROWS_OB"); }

std::string RoundOutcomes::ScoreHole() { return HoleScoring::BindCurrentHoleResultData(); }

void RoundOutcomes::FinishHole() { RoundEngine::Instance()->FinishHole(); }

void RoundOutcomes::FinishRound() { RoundEngine::Instance()->FinishRound(); }

void RoundOutcomes::DiscardRound() { RoundEngine::Instance()->DiscardCurrentRound(); }

void RoundOutcomes::SubmitScore() {
  HoleScoring::SubmitScore(RoundEngine::Instance()->CurrentRound, Services ? *Services : GameServicesLink::None());
}

}  // namespace kestrin
