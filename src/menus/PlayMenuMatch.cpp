// The head-to-head side of the play menu: the lobby entry and what the match session asks of
// the menu. The match session arrives with its own manager and subscribes these handlers; until
// it does no match is ever connected, and the lobby button asks for a sign-in.
#include <algorithm>

#include "core/LogManager.h"
#include "menus/PlayMenuManager.h"
#include "menus/PlayMenuWidgets.h"
#include "options/OptionsManager.h"
#include "persistence/DataAccess.h"
#include "services/GameServicesManager.h"
#include "platform/ui/UiElement.h"

namespace kestrin {

using namespace playmenu;

// No match session to subscribe to yet.
void PlayMenuManager::SubscribeMatchHandlers() {}
void PlayMenuManager::UnsubscribeMatchHandlers() {}

void PlayMenuManager::OpenLobby() {
  if (RoundEngine::Instance()->CurrentThrowMode == ThrowMode::PracticeRound) CycleThrowMode();
  if (GameServicesManager::Instance()->Authenticated) {
    // The lobby itself belongs to the match session; the menu steps aside for it.
    Show(PlayMenuCanvas, false);
    LogManager::Write("PlayMenu: opening the match lobby.");
    return;
  }
  DataAccess::SaveOption("DISABLE_GAME_SERVICES", "False");
  OptionsManager::Instance()->DisableGameServices = false;
  GameServicesManager::Instance()->Authenticate();
}

void PlayMenuManager::NewHoleRequested(const MatchHoleSettings& settings) {
  RoundEngine* rounds = RoundEngine::Instance();
  ManualSeed = settings.Seed;
  rounds->CurrentThrowMode = ThrowMode::QuickPlay;
  rounds->CurrentRound.CurrentBiomeTypeId = settings.BiomeTypeId;
  CurrentBiomeIndex = settings.BiomeTypeId + 1;
  if (!Biomes.empty()) {
    CurrentBiomeIndex = std::clamp(CurrentBiomeIndex, 0, static_cast<int>(Biomes.size()) - 1);
    CurrentBiome = Biomes[static_cast<size_t>(CurrentBiomeIndex)];
  }
  rounds->CurrentRound.CurrentTeeLength = static_cast<int>(TeeLength::White);
  rounds->CurrentRound.CurrentBasketLength = static_cast<int>(BasketLength::White);
  RefreshHoleEngine(true);
}

void PlayMenuManager::HoleStartRequested() { Field(); }

void PlayMenuManager::CloseLobby() { Show(PlayMenuCanvas, true); }

void PlayMenuManager::Forfeit() { OpenLobby(); }

void PlayMenuManager::InviteAccepted() {
  RoundEngine::Instance()->DiscardCurrentRound();
  Show(PlayMenuCanvas, false);
}

void PlayMenuManager::Matched() { Show(PlayMenuCanvas, false); }

}  // namespace kestrin
