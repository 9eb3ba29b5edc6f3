#include "startup/KestrinCore.h"

#include "audio/KestrinAudio.h"
#include "core/LogManager.h"
#include "menus/MenuManager.h"
#include "options/OptionsManager.h"
#include "persistence/DataAccess.h"
#include "persistence/KestrinDatabaseManager.h"

namespace kestrin {

void KestrinCore::Start() { StartRoutine(StartSequence()); }

Routine KestrinCore::StartSequence() {
  // Stage 1.
  MenuManager::Instance()->Touch();
  co_await EndOfFrame();

  // Stage 2. The menus, the hole session, the match session and the game services subscribe
  // their events here as each of them joins the game.
  try {
    Init();
  } catch (const std::exception& e) {
    // A failed step ends the start routine there; the session log gets the stack trace.
    Log::Exception(e);
    co_return;
  }
  OpenMainMenu();
  started = true;
}

void KestrinCore::Init() {
  DataAccess::databasePath = KestrinDatabaseManager::DatabasePath();
  // The copy step completes before InitializeDatabase returns, so Initialized is already set
  // here and the wait of the start sequence is not needed.
  KestrinDatabaseManager::Instance()->InitializeDatabase();
  KestrinDatabaseManager::Instance()->UpdateToLatestVersion();
  LogManager::Write("KestrinCore: Initializing Disc Golf Kestrin.");
  OptionsManager::Instance()->Init();
  KestrinAudio::Instance()->Load();
  KestrinAudio::Instance()->RefreshVolume();
}

void KestrinCore::OpenMainMenu() {}

void KestrinCore::OpenPlayMenu() {}

void KestrinCore::BackToMainMenu(bool reset) {
  if (reset) Init();
  OpenMainMenu();
}

void KestrinCore::AdvanceToHole() {}

void KestrinCore::BackToPlayMenu() {}

void KestrinCore::ResetGameFromPlayMenu() {
  Init();
  OpenMainMenu();
}

void KestrinCore::MoveRemoteAvatar(vec3) {}

}  // namespace kestrin
