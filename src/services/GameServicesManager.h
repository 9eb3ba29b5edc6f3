#pragma once
// The game's one door to the game-services provider: sign-in and sign-out, round scores,
// achievement unlocks, the provider's screens, and the whole database kept as a cloud saved
// game. Calls made while signed out start a sign-in and are dropped, except proven scores: a
// few of those wait for the sign-in and go once it succeeds. Invitations are handed on
// through OnInvitationReceived to the match session above.
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GameEvents.h"
#include "core/Singleton.h"
#include "platform/Handle.h"
#include "platform/services/GameServices.h"
#include "progression/GameServicesLink.h"

namespace kestrin {

class ProviderScreens;
class UiText;
class UiToggle;

// The status line, the two indicators and the save/load progress screen.
struct GameServicesUI {
  Handle<UiText> StatusText;
  Handle<UiToggle> PlatformActivatedToggle, AuthenticatedToggle;
  Handle<SceneObject> SavedGameScreenPanel;
  Handle<UiText> SavedGameText, SavedGamesDetailText;
  Handle<SceneObject> SavedGameScreenContinueButton;
  Handle<SceneObject> LoadGameNotificationPanel;
};

class GameServicesManager : public Singleton<GameServicesManager>, public GameServicesLink {
 public:
  ResetGameEvent OnResetGame;
  // The provider's invitations, for the match session: (invitation, from a notification).
  Event<const Invitation&, bool> OnInvitationReceived;
  // After each sign-in, the match session looks for invitations that came meanwhile.
  Event<> OnRefreshInvitations;

  std::string UserId;
  std::string UserName;
  bool PlatformActivated = false;
  bool Authenticating = false;
  bool Authenticated = false;
  GameServicesUI UI;
  // The provider's own screens (leaderboards, achievements, saved games, invitations, inbox).
  Handle<ProviderScreens> Screens;
  // A sign-in whose answer has not come in this many seconds is given up, so the next
  // Authenticate can start another.
  double SignInTimeout = 20.0;

  // The current backend, for the match session's rooms and invitations.
  static GameServicesProvider& Provider() { return GameServices::Provider(); }

  // Signs in unless signed in already; `done` hears whether the player is signed in once the
  // answer (or the watchdog) has come, at once when signed in already.
  void Authenticate(std::function<void(bool signedIn)> done = {});
  // Runs `then` once signed in. Meanwhile the player reads that the sign-in runs, and a
  // sign-in that fails says on screen that `what` cannot open without the game services.
  void WhenSignedIn(const std::string& what, std::function<void()> then);
  void SignOut();
  void SubmitLeaderboardScore(const std::string& leaderboardId, int64_t score) override;
  void SubmitRoundScore(const std::string& leaderboardId, int64_t score, const std::vector<std::string>& replayFiles,
                        std::function<void(Posting)> done) override;
  void SubmitProvenScore(const std::string& leaderboardId, int64_t score,
                         std::vector<std::vector<uint8_t>> replays) override;
  // The same, with the provider's answer (a refused proof says why in its code).
  void SubmitProvenScore(const std::string& leaderboardId, int64_t score, std::vector<std::vector<uint8_t>> replays,
                         std::function<void(const ServicesStatus&)> done);
  // Proven scores that wait for a sign-in at most; the oldest gives way.
  static constexpr size_t MaxWaitingProofs = 8;
  // A board's best scores; while signed out a sign-in starts and `done` gets "not_signed_in".
  void LoadTopScores(const std::string& leaderboardId, int limit,
                     std::function<void(const ServicesStatus&, const LeaderboardPage&)> done);
  void UnlockAchievement(const std::string& achievementName) override;
  void ShowLeaderboards();
  void ShowAchievements();
  void ShowSavedGames();
  // The picker's answer: a game chosen (empty name: a new save) or the picker closed.
  enum class PickerStatus { Selected, UserClosed, Failed };
  void OnSavedGameSelected(PickerStatus status, const SavedGameMeta* game);
  void LoadGame();
  void CloseLoadGameNotificationPanel();
  void CloseSavedGameScreenPanel();
  void Reset();
  void RefreshInvitations();
  // The provider's screens for the match session: invite a player online into a room of
  // `variant`, or answer the invitations received; the room's events go to `listener`.
  void ShowInvitationScreen(int variant, RoomListener* listener);
  void ShowInbox(RoomListener* listener);

  // The saved game's name and description for a local time.
  static std::string SavedGameName(std::time_t when);
  static std::string SavedGameDescription(std::time_t when);
  // The saved game being written or read.
  const SavedGameMeta& CurrentSavedGame() const { return currentSavedGame; }
  bool SaveOrLoadRunning() const { return fileRoutineRunning; }
  // Scores and unlocks handed to the provider whose answer has not come yet.
  int PendingReports() const { return pendingReports; }

  // Signs in again when the provider changed under it (a test, the embedded server's start).
  void Forget();

 protected:
  void OnDestroy() override;

 private:
  void Activate();
  void RefreshIndicators();
  void SetStatus(const std::string& text);
  void SetDetail(const std::string& text);
  void SetHeadline(const std::string& text);
  void ShowContinue(bool show);
  void SignedIn(const ServicesUser& user);
  void SignInAnswered(bool signedIn);
  Routine SignInWatchdog(int request);
  Routine SaveGameData();
  Routine LoadGameData();
  void OpenForWrite(std::time_t when, int attempt);
  void WriteSavedGame();
  void OpenForLoad();
  void ReadForLoad();

  SavedGameMeta currentSavedGame;
  bool currentOpen = false;
  std::vector<uint8_t> databaseBytes;
  bool fileRoutineRunning = false;
  int signInRequest = 0;
  struct WaitingProof {
    std::string board;
    int64_t score = 0;
    std::vector<std::vector<uint8_t>> replays;
    std::function<void(const ServicesStatus&)> done;
  };
  std::vector<WaitingProof> waitingProofs;
  // The sign-in failed or was given up: the waiting proofs are dropped.
  void DropWaitingProofs();
  int pendingReports = 0;
  std::vector<std::function<void(bool)>> waitingForSignIn;
  // Callbacks that come after the manager has gone do nothing.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace kestrin
