// The head-to-head side of the play menu: the lobby entry and what the match session asks of
// the menu, subscribed while the menu is open.
#include <algorithm>

#include "core/LogManager.h"
#include "multiplayer/MultiplayerManager.h"
#include "menus/PlayMenuManager.h"
#include "menus/PlayMenuWidgets.h"
#include "options/OptionsManager.h"
#include "persistence/DataAccess.h"
#include "services/GameServicesManager.h"
#include "platform/ui/UiElement.h"

namespace kestrin {

using namespace playmenu;

// Links the match session's events to the play menu. Subscribing stores six tokens in matchTokens,
// and a non-empty list makes a second opening of the menu add nothing. A requested hole is set up
// as quick play and built by RefreshHoleEngine, and a start request goes through Field, which
// hands it to the hole session. The remaining handlers mostly swap PlayMenuCanvas with the lobby.
void PlayMenuManager::SubscribeMatchHandlers() {
  if (!matchTokens.empty()) return;
  MultiplayerManager* match = MultiplayerManager::Instance();
  matchTokens = {
      match->OnRequestNewHole.Add([this, match] {
        NewHoleRequested({match->GameSettingsData.Seed, match->GameSettingsData.BiomeTypeId});
      }),
      match->OnRequestHoleStart.Add([this] { HoleStartRequested(); }),
      match->OnLobbyClosed.Add([this] { CloseLobby(); }),
      match->OnForfeit.Add([this] { Forfeit(); }),
      match->OnInviteAccepted.Add([this] { InviteAccepted(); }),
      match->OnMatched.Add([this] { Matched(); }),
  };
}

// Removes by position, so the indexes here must follow the order of the Add calls. With the
// manager gone, the tokens are only cleared, which lets a later opening subscribe again.
void PlayMenuManager::UnsubscribeMatchHandlers() {
  if (matchTokens.empty() || MultiplayerManager::Destroyed() || !MultiplayerManager::Instantiated()) {
    matchTokens.clear();
    return;
  }
  MultiplayerManager* match = MultiplayerManager::Instance();
  match->OnRequestNewHole.Remove(matchTokens[0]);
  match->OnRequestHoleStart.Remove(matchTokens[1]);
  match->OnLobbyClosed.Remove(matchTokens[2]);
  match->OnForfeit.Remove(matchTokens[3]);
  match->OnInviteAccepted.Remove(matchTokens[4]);
  match->OnMatched.Remove(matchTokens[5]);
  matchTokens.clear();
}

bool PlayMenuManager::MatchConnected() const {
  return MultiplayerManager::Instantiated() && !MultiplayerManager::Destroyed() &&
         MultiplayerManager::Instance()->Connected;
}

void PlayMenuManager::OpenLobby() {
  // The lobby is left in quick play; CycleThrowMode also rebuilds the preview.
  if (RoundEngine::Instance()->CurrentThrowMode == ThrowMode::PracticeRound) CycleThrowMode();
  if (GameServicesManager::Instance()->Authenticated) {
    // The lobby itself belongs to the match session; the menu steps aside for it.
    Show(PlayMenuCanvas, false);
    MultiplayerManager::Instance()->Open();
    return;
  }
  DataAccess::SaveOption("DISABLE_GAME_SERVICES", "False");
  OptionsManager::Instance()->DisableGameServices = false;
  // The lobby opens once signed in; until then, and when the sign-in fails, the player reads why.
  GameServicesManager::Instance()->WhenSignedIn("Head to Head", [this] {
    // Sign-in may finish after the menu has closed, so the lobby opens only if the canvas is still
    // showing.
    if (UiElement* canvas = PlayMenuCanvas.Get(); canvas && canvas->Object().ActiveInHierarchy()) OpenLobby();
  });
}

void PlayMenuManager::NewHoleRequested(const MatchHoleSettings& settings) {
  RoundEngine* rounds = RoundEngine::Instance();
  // BuildHoleAsync uses this seed instead of drawing one, unless it is -1.
  ManualSeed = settings.Seed;
  rounds->CurrentThrowMode = ThrowMode::QuickPlay;
  rounds->CurrentRound.CurrentBiomeTypeId = settings.BiomeTypeId;
  // Type -1 maps to row 0 and type 3 to row 4. With five rows, type 7 gives 8 and is clamped to 4,
  // while the round keeps type 7 for the build.
  CurrentBiomeIndex = settings.BiomeTypeId + 1;
  if (!Biomes.empty()) {
    CurrentBiomeIndex = std::clamp(CurrentBiomeIndex, 0, static_cast<int>(Biomes.size()) - 1);
    CurrentBiome = Biomes[static_cast<size_t>(CurrentBiomeIndex)];
  }
  rounds->CurrentRound.CurrentTeeLength = static_cast<int>(TeeLength::White);
  rounds->CurrentRound.CurrentBasketLength = static_cast<int>(BasketLength::White);
  // True makes FinishPreviewBuild call NewHoleGenerated once the hole stands.
  RefreshHoleEngine(true);
}

// Field ignores repeats while a hole is loading, and LoadHole waits for a running build.
void PlayMenuManager::HoleStartRequested() { Field(); }

void PlayMenuManager::CloseLobby() { Show(PlayMenuCanvas, true); }

void PlayMenuManager::Forfeit() { OpenLobby(); }

void PlayMenuManager::InviteAccepted() {
  RoundEngine::Instance()->DiscardCurrentRound();
  Show(PlayMenuCanvas, false);
}

void PlayMenuManager::Matched() { Show(PlayMenuCanvas, false); }

}  // namespace kestrin
