#include "holeplay/RoundOutcomes.h"

#include "holeplay/CodeCourse.h"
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

void RoundOutcomes::FinishRound() {
  RoundEngine* rounds = RoundEngine::Instance();
  rounds->FinishRound();
  // A course from a code posts its total at once; one that cannot be posted now waits.
  if (rounds->CurrentThrowMode == ThrowMode::PracticeRound && CodeCourse::IsCodeRound(rounds->CurrentRound))
    CodeCourse::PostPending(Services ? *Services : GameServicesLink::None());
}

void RoundOutcomes::DiscardRound() { RoundEngine::Instance()->DiscardCurrentRound(); }

void RoundOutcomes::SubmitScore() {
  GameServicesLink& link = Services ? *Services : GameServicesLink::None();
  const RoundData& round = RoundEngine::Instance()->CurrentRound;
  // A code round was posted as it finished: this only sends it again when that failed.
  if (CodeCourse::IsCodeRound(round))
    CodeCourse::PostPending(link);
  else
    HoleScoring::SubmitScore(round, link);
}

}  // namespace kestrin
