// The unfinished practice round: continue it, look at its scorecard, or throw it away.
#include "core/LogManager.h"
#include "menus/PlayMenuManager.h"
#include "menus/PlayMenuWidgets.h"
#include "persistence/DataAccess.h"
#include "platform/ui/UiElement.h"

namespace kestrin {

using namespace playmenu;

void PlayMenuManager::OpenDiscardRoundConfirmation() {
  Click();
  Show(DiscardRoundConfirmationPanel, true);
}

void PlayMenuManager::CloseDiscardRoundConfirmation() {
  Bad();
  Show(DiscardRoundConfirmationPanel, false);
}

void PlayMenuManager::DiscardCurrentRound() {
  Good();
  RoundEngine* rounds = RoundEngine::Instance();
  LogManager::Write("PlayMenu: discarding " + rounds->CurrentRound.ToString());
  DataAccess::DiscardRound(rounds->CurrentRound);
  rounds->Reset();
  Show(RoundInProgressPanel, false);
  Show(RoundInProgressForwardButton, false);
  Show(DiscardRoundConfirmationPanel, false);
  Show(MultiplayerButton, true);
  LoadDefaultThrowSettings();
  RefreshThrowButton();
  RefreshHoleEngine(false);
}

void PlayMenuManager::ContinueCurrentRound() {
  Good();
  Show(RoundInProgressPanel, false);
  Show(RoundInProgressForwardButton, false);
  // The round goes on where it is stored, whatever the menu was switched to meanwhile: back to
  // the round's mode, course and lengths, and its next hole built before it is played.
  RoundEngine* rounds = RoundEngine::Instance();
  const RoundData shown = rounds->CurrentRound;
  const ThrowMode mode = rounds->CurrentThrowMode;
  if (rounds->ResumeRoundInProgress()) {
    const RoundData& round = rounds->CurrentRound;
    const bool same = mode == ThrowMode::PracticeRound && shown.RoundId == round.RoundId &&
                      shown.CourseId == round.CourseId && shown.CourseCode == round.CourseCode &&
                      shown.CurrentTeeLength == round.CurrentTeeLength &&
                      shown.CurrentBasketLength == round.CurrentBasketLength &&
                      shown.CurrentHoleNumber == round.CurrentHoleNumber;
    if (!same) {
      CurrentTeeIndex = round.CurrentTeeLength;
      CurrentBasketIndex = round.CurrentBasketLength;
      BindCurrentThrowMode();
      RefreshCurrentCourse(false);
      RefreshHoleEngine(false);
    }
  }
  Field();
}

void PlayMenuManager::OpenRoundScorecard() {
  Click();
  Show(RoundScorecardBackButton, true);
  Show(RoundScorecardLoadingImage, false);
  Show(RoundScorecardPanel, true);
}

void PlayMenuManager::CloseRoundScorecard() {
  Bad();
  Show(RoundScorecardPanel, false);
}

}  // namespace kestrin
