#include "core/KestrinCore.h"

#include "core/LogManager.h"
#include "core/MenuManager.h"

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
  LogManager::Write("KestrinCore: Initializing Disc Golf Kestrin.");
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
