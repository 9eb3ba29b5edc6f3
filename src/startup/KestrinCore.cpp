#include "startup/KestrinCore.h"

#include <cctype>
#include <cstdio>

#include "audio/KestrinAudio.h"
#include "core/LogManager.h"
#include "core/MessageFeed.h"
#include "core/UIManager.h"
#include "menus/MenuManager.h"
#include "options/OptionsManager.h"
#include "persistence/DataAccess.h"
#include "persistence/KestrinDatabaseManager.h"
#include "platform/Files.h"
#include "platform/FrameLoop.h"
#include "platform/ui/UiText.h"

namespace kestrin {

namespace {
std::string startFailure;

std::string WithCase(std::string text, bool upper) {
  if (!text.empty())
    text[0] = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(text[0]))
                                      : std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}
}  // namespace

const std::string& KestrinCore::StartFailure() { return startFailure; }

void KestrinCore::Start() {
  startFailure.clear();
  StartRoutine(StartSequence());
}

void KestrinCore::ReportStartFailure(const std::string& why) {
  startFailure = why;
  std::fprintf(stderr, "kestrin: the game cannot start: %s\n", WithCase(why, false).c_str());
  // Over everything, until the player closes the window.
  UIManager* ui = UIManager::Instance();
  if (UiText* text = ui ? ui->MessageText.Get() : nullptr) {
    text->Value = "The game cannot start.\n\n" + WithCase(why, true);
    text->FontSize = 24;
    text->Bold = false;
  }
  if (SceneObject* canvas = ui ? ui->MessageCanvas.Get() : nullptr) canvas->SetActive(true);
  if (QuitWhenStartFails) FrameLoop::Quit();
}

void KestrinCore::ReportRecoveredFile() {
  auto* database = KestrinDatabaseManager::Instance();
  if (!database->RecoveredFromBadFile) return;
  std::string message =
      "Your game data could not be read and was set aside as " + database->BadFilePath + "; a fresh game was started.";
  std::fprintf(stderr, "kestrin: %s\n", message.c_str());
  if (UIManager* ui = UIManager::Instance()) {
    ui->FlashMessage(message, 8.0f);
    if (MessageFeed* feed = ui->MessageFeed.Get()) feed->AddMessage(message);
  }
}

Routine KestrinCore::StartSequence() {
  // Stage 1.
  MenuManager::Instance()->Touch();
  co_await EndOfFrame();

  // Stage 2. The menus, the hole session, the match session and the game services subscribe
  // their events here as each of them joins the game.
  try {
    Init();
  } catch (const std::exception& e) {
    // A failed step ends the start routine there; the session log gets the stack trace and
    // the player is told why.
    Log::Exception(e);
    ReportStartFailure(e.what());
    co_return;
  }
  ReportRecoveredFile();
  OpenMainMenu();
  started = true;
}

void KestrinCore::Init() {
  if (std::string problem = Files::DataFolderProblem(); !problem.empty()) throw Error(problem + ".");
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
