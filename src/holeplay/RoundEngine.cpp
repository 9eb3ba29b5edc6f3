/*
 * Keeps the state of one round and moves it between memory and storage. StartRound stores the
 * round, PlayHole opens a result stamped with the round's id and hole number, and FinishHole files
 * that result and appends it to HoleResults. Throws, par and score are all worked out from
 * HoleResults, so a hole counts only once finished. ResumeRoundInProgress rebuilds the same state
 * from storage.
 */
#include "holeplay/RoundEngine.h"

#include "core/LogManager.h"
#include "formulas/Utility.h"
#include "holeplay/CodeCourse.h"
#include "persistence/DataAccess.h"

namespace kestrin {

void RoundEngine::Awake() {
  Singleton<RoundEngine>::Awake();
  Reset();
}

void RoundEngine::Reset() {
  CurrentRound = RoundData();
  CurrentHoleResult = HoleResult();
  HoleResults.clear();
  RoundOver = false;
}

void RoundEngine::StartRound() {
  CurrentRound.RoundId = DataAccess::GetNextRoundId();
  CurrentRound.RoundStatus = 0;
  DataAccess::InsertRound(CurrentRound);
  LogManager::Write("RoundEngine: started " + CurrentRound.ToString());
}

// CurrentRound must already hold the right id and hole number, since both are copied here.
void RoundEngine::PlayHole() {
  CurrentHoleResult = HoleResult();
  CurrentHoleResult.RoundId = CurrentRound.RoundId;
  CurrentHoleResult.HoleNumber = CurrentRound.CurrentHoleNumber;
}

void RoundEngine::SaveHoleResult() {
  CurrentHoleResult.HoleResultId = DataAccess::GetNextHoleResultId();
  DataAccess::FileHoleResult(CurrentHoleResult, CurrentRound);
}

void RoundEngine::FinishHole() {
  // Cleared before the save, because the round is passed to storage along with the result.
  CurrentRound.HoleThrows = 0;
  CurrentRound.CurrentPosition = vec2(0, 0);
  if (CurrentThrowMode == ThrowMode::PracticeRound)
    SaveHoleResult();
  else
    DataAccess::UpdateRound(CurrentRound);  // the sentinel row: changes nothing that is offered
  HoleResults.push_back(CurrentHoleResult);
  if (CurrentHoleResult.HoleNumber >= CurrentRound.Length) RoundOver = true;
}

void RoundEngine::FinishRound() {
  CurrentRound.RoundScore = RoundThrows();
  CurrentRound.RoundStatus = 1;
  DataAccess::UpdateRound(CurrentRound);
  LogManager::Write("RoundEngine: finished " + CurrentRound.ToString() + " in " + std::to_string(RoundThrows()));
}

void RoundEngine::DiscardCurrentRound() {
  // Storage goes first: Reset replaces CurrentRound and with it the id to discard.
  DataAccess::DiscardRound(CurrentRound);
  Reset();
}

bool RoundEngine::ResumeRoundInProgress() {
  RoundData stored = DataAccess::GetRoundInProgress();
  // An id of -1 means that no round is in progress.
  if (stored.RoundId == -1) return false;
  CurrentRound = stored;
  CurrentThrowMode = ThrowMode::PracticeRound;
  HoleResults = DataAccess::GetHoleResults(stored.RoundId);
  int holes = CodeCourse::Of(stored).HoleCount;
  if (holes == 0) {
    // A course code that no longer reads (an edited file): the round cannot be played on.
    LogManager::Write("RoundEngine: " + stored.ToString() + " has no course to play; it is discarded.");
    DiscardCurrentRound();
    return false;
  }
  CurrentRound.Length = holes;
  if (static_cast<int>(HoleResults.size()) < holes) {
    // Seven stored results in a nine-hole round continue at hole 8.
    CurrentRound.CurrentHoleNumber = static_cast<int>(HoleResults.size()) + 1;
    CodeCourse::UseHoleLengths(CurrentRound, CurrentRound.CurrentHoleNumber);
    return true;
  }
  // FinishRound sums the score from HoleResults, so it has to come before Reset empties them.
  FinishRound();
  Reset();
  return false;
}

int RoundEngine::RoundThrows() const {
  int throws = 0;
  for (const HoleResult& r : HoleResults) throws += r.Throws;
  return throws;
}

// Every hole is par 3: five finished holes give 15.
int RoundEngine::RoundPar() const { return 3 * static_cast<int>(HoleResults.size()); }

std::string RoundEngine::RoundScoreString() const { return Utility::RoundScoreString(RoundThrows(), RoundPar()); }

}  // namespace kestrin
