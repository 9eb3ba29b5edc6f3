/*
 * Signs the player in to the game services and sends scores, achievements and saved copies of the
 * database through them. Calls that need an account test Authenticated and otherwise start a
 * sign-in; proven scores and some screens wait for its answer, while plain scores and achievements
 * are not kept. Callbacks hold a share of the alive flag, which OnDestroy clears, so a late answer
 * does not touch a destroyed manager. Saving and loading each run as a routine followed by a chain
 * of provider callbacks, with fileRoutineRunning keeping them from overlapping.
 */
#include "services/GameServicesManager.h"

#include <ctime>
#include <fstream>
#include <iterator>

#include "core/LogManager.h"
#include "core/MessageManager.h"
#include "holeplay/CodeCourse.h"
#include "persistence/KestrinDatabaseManager.h"
#include "platform/Settings.h"
#include "platform/SceneObject.h"
#include "platform/ui/UiHandles.h"
#include "platform/ui/UiText.h"
#include "platform/ui/UiToggle.h"
#include "services/ProviderScreens.h"
#include "services/SurveyManager.h"

namespace kestrin {

namespace {

// Uses localtime_r, which fills the caller's own struct, where localtime would return a shared
// static one.
std::tm LocalTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return local;
}

std::string Two(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

// A new save that finds its name taken tries the next second, up to a minute ahead.
constexpr int MaxNameAttempts = 60;

}  // namespace

// Month counts from 0 and year from 1900 in std::tm, hence the additions. The hour is not padded,
// so 9:07:02 ends the name in 90702 and 14:07:02 in 140702. Names are exact only to the second,
// which is why OpenForWrite has to cope with one already taken.
std::string GameServicesManager::SavedGameName(std::time_t when) {
  std::tm t = LocalTime(when);
  return "DiscGolfKestrinData-" + Two(t.tm_mon + 1) + Two(t.tm_mday) + std::to_string(t.tm_year + 1900) +
         std::to_string(t.tm_hour) + Two(t.tm_min) + Two(t.tm_sec);
}

std::string GameServicesManager::SavedGameDescription(std::time_t when) {
  std::tm t = LocalTime(when);
  return "Disc Golf Kestrin Data: " + Two(t.tm_mon + 1) + "/" + Two(t.tm_mday) + "/" +
         std::to_string(t.tm_year + 1900) + " " + std::to_string(t.tm_hour) + ":" + Two(t.tm_min) + ":" +
         Two(t.tm_sec);
}

void GameServicesManager::OnDestroy() {
  *alive = false;
  // The provider's handler captures this manager, so it is emptied. SignedIn is what installs it,
  // so there is one to clear only after a sign-in.
  if (Authenticated) GameServices::Provider().SetInvitationHandler({});
  Singleton<GameServicesManager>::OnDestroy();
}

void GameServicesManager::Forget() {
  // Raising the number makes the answer to a sign-in still under way stale. Unlike SignOut,
  // nothing here is sent to the provider.
  ++signInRequest;
  PlatformActivated = Authenticating = Authenticated = false;
  UserId.clear();
  UserName.clear();
  RefreshIndicators();
}

void GameServicesManager::Activate() {
  GameServicesProvider& provider = GameServices::Provider();
  // The provider may have been activated already, in which case only the local flag is brought up
  // to date.
  if (!provider.Activated())
    provider.Activate({.ApplicationId = Settings::Get("game_services_application_id"), .SavedGames = true, .DebugLog = true});
  PlatformActivated = true;
  RefreshIndicators();
}

// Callers that arrive during a sign-in join the list and share its one answer; no second request
// is sent. A caller who is already signed in is answered before this returns.
void GameServicesManager::Authenticate(std::function<void(bool)> done) {
  if (done) waitingForSignIn.push_back(std::move(done));
  if (Authenticating) return;
  Authenticating = true;
  if (!PlatformActivated) Activate();
  if (Authenticated) {
    Authenticating = false;
    SignInAnswered(true);
    return;
  }
  LogManager::Write("Authenticating Game Services.");
  // The number ties the provider's answer and the watchdog to this request. The watchdog starts
  // before SignIn is called, so a provider that never answers still leads to a result.
  int request = ++signInRequest;
  StartRoutine(SignInWatchdog(request));
  std::shared_ptr<bool> live = alive;
  GameServices::Provider().SignIn([this, live, request](const ServicesStatus& status, const ServicesUser& user) {
    // One answer per request: a second one, or one for a request already given up, is ignored.
    if (!*live || request != signInRequest || !Authenticating) return;
    if (status.ok) {
      SignedIn(user);
    } else {
      Authenticated = false;
      LogManager::Write("Could not authenticate.");
    }
    RefreshIndicators();
    // Cleared before the waiting callers are told, so that one of them can start a new sign-in
    // from its callback.
    Authenticating = false;
    SignInAnswered(Authenticated);
  });
}

void GameServicesManager::SignInAnswered(bool signedIn) {
  std::vector<std::function<void(bool)>> waiting;
  // The list is emptied before the callbacks run: one that calls Authenticate again adds to a
  // fresh list and does not disturb this loop.
  waiting.swap(waitingForSignIn);
  for (auto& done : waiting) done(signedIn);
  if (!signedIn) return DropWaitingProofs();
  // Moved out first for the same reason: if the sign-in is lost midway, SubmitProvenScore puts the
  // entry back in the member list while this loop runs over its own.
  auto proofs = std::move(waitingProofs);
  waitingProofs.clear();
  for (auto& w : proofs) SubmitProvenScore(w.board, w.score, std::move(w.replays), std::move(w.done));
}

// Runs the action now, or once a sign-in succeeds. The Show methods pass a call to themselves,
// which then finds Authenticated set and goes on to the screen.
void GameServicesManager::WhenSignedIn(const std::string& what, std::function<void()> then) {
  if (Authenticated) {
    then();
    return;
  }
  MessageManager::Instance()->DisplayMessage("Signing in to the game services...");
  std::shared_ptr<bool> live = alive;
  Authenticate([live, what, then = std::move(then)](bool signedIn) {
    // The action usually captures the manager, so it must not run once that is gone.
    if (!*live) return;
    if (signedIn)
      then();
    else
      MessageManager::Instance()->DisplayMessage(what + " cannot open: the game services cannot be reached now.");
  });
}

// Tells each waiting caller of the failure so none is left without an answer. SubmitRoundScore
// turns this code into Posting::Failed, not Refused.
void GameServicesManager::DropWaitingProofs() {
  auto waiting = std::move(waitingProofs);
  waitingProofs.clear();
  for (auto& w : waiting) {
    LogManager::Write("*** Failed to submit score: " + w.board + " (not signed in)");
    if (w.done) w.done(ServicesStatus::Failure("not_signed_in", "Not signed in to the game services."));
  }
}

Routine GameServicesManager::SignInWatchdog(int request) {
  co_await Seconds(SignInTimeout);
  // The answer has come, or another request has taken over, so there is nothing to time out.
  if (request != signInRequest || !Authenticating) co_return;
  // An answer that comes after the timeout is ignored: if request 3 times out the counter becomes
  // 4, and the callback still holding 3 no longer matches.
  ++signInRequest;
  Authenticated = false;
  Authenticating = false;
  LogManager::Write("Could not authenticate.");
  RefreshIndicators();
  SignInAnswered(false);
}

void GameServicesManager::SignedIn(const ServicesUser& user) {
  UserId = user.Id;
  UserName = user.Name;
  // Set anew at every sign-in, replacing the last: one handler, one delivery per invitation.
  std::shared_ptr<bool> live = alive;
  GameServices::Provider().SetInvitationHandler([this, live](const Invitation& invitation, bool fromNotification) {
    if (*live) OnInvitationReceived.Raise(invitation, fromNotification);
  });
  RefreshInvitations();
  // Has to be set before the pending rounds are posted, as a score submitted while this is false
  // would be queued and ask for another sign-in.
  Authenticated = true;
  LogManager::Write("Authenticated: " + user.Name + " (" + user.Id + ")");
  SurveyManager::Instance()->Initialize();
  // Course rounds finished while signed out (or whose posting failed) go to their boards now.
  CodeCourse::PostPending(*this);
}

void GameServicesManager::SignOut() {
  LogManager::Write("Signing Out of Game Services.");
  // Drops the answer of a sign-in still under way, which would otherwise sign the player in again
  // after this.
  ++signInRequest;
  Authenticating = false;
  GameServices::Provider().SetInvitationHandler({});
  // The provider's answer is not waited for; the state here changes to signed out at once.
  GameServices::Provider().SignOut({});
  Authenticated = false;
  SetStatus("Signing out.");
  RefreshIndicators();
}

void GameServicesManager::RefreshInvitations() { OnRefreshInvitations.Raise(); }

// When signed out this only starts a sign-in, and the screen does not open by itself afterwards as
// the leaderboards do. The player has to ask again.
void GameServicesManager::ShowInvitationScreen(int variant, RoomListener* listener) {
  if (!Authenticated) {
    Authenticate();
    return;
  }
  if (ProviderScreens* screens = Screens.Get()) screens->ShowInvitationScreen(variant, listener);
}

void GameServicesManager::ShowInbox(RoomListener* listener) {
  if (!Authenticated) {
    Authenticate();
    return;
  }
  if (ProviderScreens* screens = Screens.Get()) screens->ShowInbox(listener);
}

// A score sent while signed out is not kept; only a sign-in is started. Scores that must survive
// this go through SubmitProvenScore, which queues them.
void GameServicesManager::SubmitLeaderboardScore(const std::string& leaderboardId, int64_t score) {
  if (!Authenticated) {
    Authenticate();
    return;
  }
  std::string line = leaderboardId + ": " + std::to_string(score);
  LogManager::Write("Submitting leaderboard score: " + line);
  // Counts reports sent and not yet answered. Each answer, good or bad, takes one off while the
  // manager lives.
  ++pendingReports;
  std::shared_ptr<bool> live = alive;
  GameServices::Provider().SubmitScore(leaderboardId, score, [this, live, line](const ServicesStatus& status) {
    LogManager::Write(status.ok ? "Successfully submitted score: " + line : "*** Failed to submit score: " + line);
    if (*live) --pendingReports;
  });
}

void GameServicesManager::SubmitRoundScore(const std::string& leaderboardId, int64_t score,
                                           const std::vector<std::string>& replayFiles,
                                           std::function<void(Posting)> done) {
  std::vector<std::vector<uint8_t>> replays;
  for (const std::string& file : replayFiles) {
    std::ifstream in(file, std::ios::binary);
    // A file that could not be opened yields no bytes, so it falls under the same test as an
    // unreadable or empty one.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A replay that cannot be read is left out: the server judges the score by the rest.
    if (in.bad() || bytes.empty()) {
      LogManager::Write("GameServicesManager: the replay " + file + " cannot be read; it is left out.");
      continue;
    }
    replays.push_back(std::move(bytes));
  }
  SubmitProvenScore(leaderboardId, score, std::move(replays), [done](const ServicesStatus& status) {
    if (!done) return;
    // What the board answers about the score itself stays so at any later try.
    const bool final = status.code == "replay_required" || status.code == "replay_invalid" ||
                       status.code == "score_mismatch" || status.code == "too_many_boards";
    // Refused means that sending the same score again is pointless, as after "score_mismatch". Any
    // other failure, such as "not_signed_in", is reported as Failed and may be tried again.
    done(status.ok ? Posting::Taken : final ? Posting::Refused : Posting::Failed);
  });
}

void GameServicesManager::SubmitProvenScore(const std::string& leaderboardId, int64_t score,
                                            std::vector<std::vector<uint8_t>> replays) {
  SubmitProvenScore(leaderboardId, score, std::move(replays), {});
}

void GameServicesManager::SubmitProvenScore(const std::string& leaderboardId, int64_t score,
                                            std::vector<std::vector<uint8_t>> replays,
                                            std::function<void(const ServicesStatus&)> done) {
  if (!Authenticated) {
    // A played round or day's first go is not lost to a sign-in still under way.
    if (waitingProofs.size() >= MaxWaitingProofs) {
      // A full queue gives up its oldest entry to make room for the newest. The entry is moved out
      // before the erase so its callback can still be told of the failure.
      auto oldest = std::move(waitingProofs.front());
      waitingProofs.erase(waitingProofs.begin());
      LogManager::Write("*** Dropped a proven score waiting for sign-in: " + oldest.board);
      if (oldest.done) oldest.done(ServicesStatus::Failure("not_signed_in", "Not signed in to the game services."));
    }
    // Queued before Authenticate is called, because an answer given at once has to find the entry
    // in the list.
    waitingProofs.push_back({leaderboardId, score, std::move(replays), std::move(done)});
    Authenticate();
    return;
  }
  std::string line = leaderboardId + ": " + std::to_string(score) + " with " + std::to_string(replays.size()) + " replays";
  LogManager::Write("Submitting proven score: " + line);
  ++pendingReports;
  std::shared_ptr<bool> live = alive;
  GameServices::Provider().SubmitScoreWithReplays(
      leaderboardId, score, std::move(replays), [this, live, line, done](const ServicesStatus& status) {
        LogManager::Write(status.ok ? "Successfully submitted score: " + line
                                    : "*** Failed to submit score: " + line + " (" + status.Name() + ")");
        if (*live) --pendingReports;
        // Called even when the manager is gone, since the callback belongs to the caller and not
        // to this object.
        if (done) done(status);
      });
}

// While signed out the caller gets a failure at once and a sign-in is started, but the request is
// not repeated afterwards. The caller has to load again.
void GameServicesManager::LoadTopScores(const std::string& leaderboardId, int limit,
                                        std::function<void(const ServicesStatus&, const LeaderboardPage&)> done) {
  if (!Authenticated) {
    Authenticate();
    if (done) done(ServicesStatus::Failure("not_signed_in", "Not signed in to the game services."), {});
    return;
  }
  GameServices::Provider().LoadTopScores(leaderboardId, limit, std::move(done));
}

void GameServicesManager::UnlockAchievement(const std::string& achievementName) {
  if (!Authenticated) {
    Authenticate();
    return;
  }
  SetStatus("Unlocking achievement: " + achievementName);
  std::shared_ptr<bool> live = alive;
  ++pendingReports;
  GameServices::Provider().UnlockAchievement(achievementName, [this, live](const ServicesStatus& status) {
    if (!*live) return;
    --pendingReports;
    SetStatus(status.ok ? "Unlocked successfully." : "*** Failed to unlock achievement.");
  });
}

void GameServicesManager::ShowLeaderboards() {
  if (!Authenticated) {
    WhenSignedIn("Leaderboards", [this] { ShowLeaderboards(); });
    return;
  }
  if (ProviderScreens* screens = Screens.Get()) screens->ShowLeaderboards();
}

void GameServicesManager::ShowAchievements() {
  if (!Authenticated) {
    WhenSignedIn("Achievements", [this] { ShowAchievements(); });
    return;
  }
  if (ProviderScreens* screens = Screens.Get()) screens->ShowAchievements();
}

void GameServicesManager::ShowSavedGames() {
  if (!Authenticated) {
    WhenSignedIn("Saved games", [this] { ShowSavedGames(); });
    return;
  }
  SetStatus("Showing Saved Game UI.");
  std::shared_ptr<bool> live = alive;
  if (ProviderScreens* screens = Screens.Get())
    screens->ShowSavedGames("Select saved game", 5, true, true, [this, live](bool closed, const SavedGameMeta* game) {
      if (*live) OnSavedGameSelected(closed ? PickerStatus::UserClosed : PickerStatus::Selected, game);
    });
}

// An entry with an empty name stands for a new save and starts writing at once. A named one only
// opens the load notice, and nothing is read until LoadGame is called.
void GameServicesManager::OnSavedGameSelected(PickerStatus status, const SavedGameMeta* game) {
  if (!game) return;
  Show(UI.SavedGameScreenPanel, true);
  if (status == PickerStatus::UserClosed) {
    SetHeadline("User Closed UI.");
    Show(UI.SavedGameScreenPanel, false);
    return;
  }
  if (status != PickerStatus::Selected) return;
  currentSavedGame = *game;
  // The new choice has not been opened yet, so a flag left from an earlier game must not let the
  // routines skip the opening step.
  currentOpen = false;
  if (currentSavedGame.Name.empty()) {
    if (!fileRoutineRunning) StartRoutine(SaveGameData());
  } else {
    Show(UI.LoadGameNotificationPanel, true);
  }
}

void GameServicesManager::LoadGame() {
  // Saving and loading share currentSavedGame and currentOpen, so a second run would change the
  // target of the first.
  if (fileRoutineRunning) return;
  StartRoutine(LoadGameData());
}

void GameServicesManager::CloseLoadGameNotificationPanel() { Reset(); }

void GameServicesManager::CloseSavedGameScreenPanel() { Show(UI.SavedGameScreenPanel, false); }

void GameServicesManager::Reset() {
  Show(UI.SavedGameScreenPanel, false);
  ShowContinue(false);
  Show(UI.LoadGameNotificationPanel, false);
}

// Saving: the whole database file as it is on disk, under a name that no other save has.
Routine GameServicesManager::SaveGameData() {
  // Stays set after this routine ends, through the provider's callbacks. Each way out, failed or
  // finished, has to clear it, or no later save or load could start.
  fileRoutineRunning = true;
  SetDetail("Selected Saved Game Filename: " + currentSavedGame.Name);
  SetHeadline("Saving Game.");
  Show(UI.SavedGameScreenPanel, true);
  ShowContinue(false);
  SetDetail("Reading game data from database.");
  // Gives the panel a frame to show the text before the database is read.
  co_await EndOfFrame();
  KestrinDatabaseManager* database = KestrinDatabaseManager::Instance();
  bool read = database->GetDatabaseFile();
  // A failed read yields an empty buffer, never bytes left from an earlier one. The database
  // manager's copy is dropped next, so the whole file is not held twice.
  databaseBytes = read ? database->DatabaseBytes : std::vector<uint8_t>{};
  database->DatabaseBytes.clear();
  if (databaseBytes.empty()) {
    // Stale or empty bytes would replace a good save with nothing: stop here.
    LogManager::Write("GameServicesManager: the database file could not be read; nothing saved.");
    SetDetail("Could not read the game data from the database.");
    SetHeadline("Game Save Failed.");
    ShowContinue(true);
    fileRoutineRunning = false;
    co_return;
  }
  SetDetail("Game data read.");
  co_await EndOfFrame();
  if (currentOpen)
    WriteSavedGame();
  else
    OpenForWrite(std::time(nullptr), 0);
}

// CreateOnly makes the provider refuse a name already in use, so an existing save is not
// overwritten. The callback calls this method again with the next second's name until one is free.
void GameServicesManager::OpenForWrite(std::time_t when, int attempt) {
  std::string name = SavedGameName(when);
  currentSavedGame = SavedGameMeta{};
  currentSavedGame.Name = name;
  SetDetail("Opening Saved Game for Write: " + name);
  std::shared_ptr<bool> live = alive;
  GameServices::Provider().OpenSavedGame(
      name, SavedGameOpen::CreateOnly, [this, live, when, attempt](const ServicesStatus& status, const SavedGameMeta& meta) {
        if (!*live) return;
        // Attempts run from 0 to 59, so at most 60 names are tried; if the last is taken too, the
        // save fails like any other.
        if (!status.ok && status.code == "exists" && attempt + 1 < MaxNameAttempts) {
          // Two saves in one second (or an hour the clock repeats): the next second's name.
          OpenForWrite(when + 1, attempt + 1);
          return;
        }
        if (!status.ok) {
          SetDetail("Failed opening saved game for write: " + status.Name());
          SetHeadline("Game Save Failed.");
          ShowContinue(true);
          fileRoutineRunning = false;
          return;
        }
        SetDetail("Saved Game for Write Opened: " + meta.Name);
        currentSavedGame = meta;
        currentOpen = true;
        WriteSavedGame();
      });
}

void GameServicesManager::WriteSavedGame() {
  // Copied because currentSavedGame is cleared at the end of this method, while the answer may
  // come later and still needs the name.
  std::string name = currentSavedGame.Name;
  SetDetail("Writing saved game: " + name);
  std::shared_ptr<bool> live = alive;
  std::vector<uint8_t> bytes = std::move(databaseBytes);
  databaseBytes.clear();
  GameServices::Provider().CommitSavedGame(
      name, SavedGameDescription(std::time(nullptr)), std::move(bytes),
      [this, live, name](const ServicesStatus& status, const SavedGameMeta&) {
        if (!*live) return;
        SetDetail(status.Name());
        ShowContinue(true);
        SetHeadline(status.ok ? "Game Saved: " + name : "Game Save Failed.");
        LogManager::Write(status.ok ? "GameServicesManager: Game saved as " + name + "."
                                    : "GameServicesManager: Saving " + name + " failed: " + status.Name() + ".");
        fileRoutineRunning = false;
      });
  // Forgets the target once the commit has been handed over, so the next save opens a name of its
  // own and does not write to this one.
  currentSavedGame = SavedGameMeta{};
  currentOpen = false;
}

// Loading: the chosen game's bytes replace the database only once they have been checked;
// any failure leaves the player's game exactly as it was.
Routine GameServicesManager::LoadGameData() {
  fileRoutineRunning = true;
  Show(UI.LoadGameNotificationPanel, false);
  SetDetail("Selected Saved Game Filename: " + currentSavedGame.Name);
  SetHeadline("Loading Game.");
  Show(UI.SavedGameScreenPanel, true);
  ShowContinue(false);
  co_await EndOfFrame();
  if (currentOpen)
    ReadForLoad();
  else
    OpenForLoad();
}

void GameServicesManager::OpenForLoad() {
  std::string name = currentSavedGame.Name;
  SetDetail("Opening Saved Game for Load: " + name);
  std::shared_ptr<bool> live = alive;
  // Existing asks for a save that is already there, so loading does not create an empty one under
  // that name.
  GameServices::Provider().OpenSavedGame(
      name, SavedGameOpen::Existing, [this, live](const ServicesStatus& status, const SavedGameMeta& meta) {
        if (!*live) return;
        if (!status.ok) {
          SetDetail("Failed opening saved game for load: " + status.Name());
          SetHeadline("Game Load Failed.");
          ShowContinue(true);
          fileRoutineRunning = false;
          return;
        }
        currentSavedGame = meta;
        currentOpen = true;
        SetDetail("Saved Game for Load Opened: " + meta.Name);
        ReadForLoad();
      });
}

void GameServicesManager::ReadForLoad() {
  std::string name = currentSavedGame.Name;
  SetDetail("Loading saved game: " + name);
  std::shared_ptr<bool> live = alive;
  GameServices::Provider().ReadSavedGame(
      name, [this, live, name](const ServicesStatus& status, const SavedGameMeta&, const std::vector<uint8_t>& bytes) {
        if (!*live) return;
        // Both flags are cleared before the result is looked at, so each way out below leaves the
        // manager ready for another try, which opens the game anew.
        currentOpen = false;
        fileRoutineRunning = false;
        // An empty save counts as a failure even when the read succeeded, and it never reaches the
        // database.
        if (!status.ok || bytes.empty()) {
          SetDetail("Failed loading saved game: " + (status.ok ? std::string("empty") : status.Name()));
          SetHeadline("Game Load Failed.");
          ShowContinue(true);
          return;
        }
        SetDetail("Saved Game Loaded: " + name);
        if (!KestrinDatabaseManager::Instance()->LoadDatabaseFile(bytes)) {
          SetDetail("The saved game " + name + " could not be used; your game is unchanged.");
          SetHeadline("Game Load Failed.");
          ShowContinue(true);
          return;
        }
        SetHeadline("Game data loaded. Restarting game...");
        // Raised last, once the database has accepted the bytes, so that whoever restarts the game
        // starts from the loaded data.
        OnResetGame.Raise();
      });
}

// The toggles only display state. Setting them without notifying keeps this from setting off their
// change handlers as if the player had tapped them.
void GameServicesManager::RefreshIndicators() {
  if (UiToggle* t = UI.PlatformActivatedToggle.Get()) t->SetIsOnWithoutNotify(PlatformActivated);
  if (UiToggle* t = UI.AuthenticatedToggle.Get()) t->SetIsOnWithoutNotify(Authenticated);
}

// The text handle may be empty where the panel is not present, so status can be set from anywhere
// and is then simply not shown. SetDetail and SetHeadline work the same way.
void GameServicesManager::SetStatus(const std::string& text) {
  if (UiText* t = UI.StatusText.Get()) t->Value = text;
}

void GameServicesManager::SetDetail(const std::string& text) {
  if (UiText* t = UI.SavedGamesDetailText.Get()) t->Value = text;
}

void GameServicesManager::SetHeadline(const std::string& text) {
  if (UiText* t = UI.SavedGameText.Get()) t->Value = text;
}

void GameServicesManager::ShowContinue(bool show) { Show(UI.SavedGameScreenContinueButton, show); }

}  // namespace kestrin
