#pragma once
// The round in progress: its record, the result of the hole being played and those already
// played, and the round's arithmetic. A practice round is stored as it goes and survives a
// restart; a quick-play round is one hole and writes only to the sentinel round row.
#include <vector>

#include "core/Singleton.h"
#include "persistence/PlayRecords.h"

namespace kestrin {

enum class ThrowMode : int32_t { PracticeRound = 0, QuickPlay = 1, HeadToHead = 2 };

class RoundEngine : public Singleton<RoundEngine> {
 public:
  RoundData CurrentRound;
  HoleResult CurrentHoleResult;
  std::vector<HoleResult> HoleResults;
  bool RoundOver = false;
  ThrowMode CurrentThrowMode = ThrowMode::PracticeRound;

  // Fresh round and hole result, no results; the mode stays.
  void Reset();
  // Stores the round set up for a course as in progress.
  void StartRound();
  // A fresh result for the hole about to be played.
  void PlayHole();
  // Files the hole: in a practice round its result row together with the round's reset of the
  // hole's throws and lie, in one transaction; then counts it and marks the last hole.
  void FinishHole();
  void SaveHoleResult();
  void FinishRound();
  void DiscardCurrentRound();

  // What the play menu does on opening: takes up the stored round in progress. True when one
  // continues (at hole results + 1); a stored round whose holes all have results is finished
  // and forgotten instead.
  bool ResumeRoundInProgress();

  int RoundThrows() const;
  int RoundPar() const;
  int RoundScore() const { return RoundThrows() - RoundPar(); }
  std::string RoundScoreString() const;

 protected:
  void Awake() override;
};

}  // namespace kestrin
