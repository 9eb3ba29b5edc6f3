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
