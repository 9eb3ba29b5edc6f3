/*
 * Runs the game scene from start-up to shutdown: it boots the managers in a coroutine, moves
 * between main menu, play menu and hole, and turns failures into a message on screen and on
 * stderr. Start() launches StartSequence(), which hooks the menu, hole and service events to the
 * transition methods and then calls Init(). The two resetting transitions call Init() again, so it
 * has to work on managers that are already running. Start and play failures are held in two
 * file-level strings, and the first one set keeps later exceptions from replacing the message.
 */
#include "startup/KestrinCore.h"

#include <cctype>
#include <cstdio>

#include "audio/KestrinAudio.h"
#include "core/LogManager.h"
#include "core/MessageFeed.h"
#include "core/UIManager.h"
#include "holeplay/HoleManager.h"
#include "menus/MainMenuManager.h"
#include "menus/MenuFlowMapper.h"
#include "menus/MenuManager.h"
#include "multiplayer/AvatarManager.h"
#include "multiplayer/MultiplayerManager.h"
#include "menus/PlayMenuManager.h"
#include "options/OptionsManager.h"
#include "persistence/DataAccess.h"
#include "persistence/KestrinDatabaseManager.h"
#include "platform/Files.h"
#include "platform/FrameLoop.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "progression/PlayerManager.h"
#include "progression/StatisticsManager.h"
#include "services/GameServicesManager.h"
#include "services/SurveyManager.h"

namespace kestrin {

namespace {
// Kept outside the object so that the static accessors can be read without a KestrinCore; Start()
// empties both, so they describe the latest start.
std::string startFailure;
std::string playFailure;

// Changes the first letter only, so one reason can follow a colon on stderr ("no folder") and open
// a sentence on screen ("No folder"). The cast to unsigned char matters because toupper and
// tolower are undefined for negative char values.
std::string WithCase(std::string text, bool upper) {
  if (!text.empty())
    text[0] = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(text[0]))
                                      : std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

// May be null, so callers test the result before using it.
MainMenuManager* MainMenu() { return MenuManager::Instance()->MainMenuManager; }

}  // namespace

const std::string& KestrinCore::StartFailure() { return startFailure; }
const std::string& KestrinCore::PlayFailure() { return playFailure; }

void KestrinCore::Start() {
  startFailure.clear();
  playFailure.clear();
  // The flag stops a repeated Start() from subscribing twice. The callback captures this, which is
  // why OnDestroy() has to unsubscribe.
  if (StopOnFailure && !subscribed) {
    subscribed = true;
    logToken = Log::Subscribe([this](const std::string& text, const std::string&, LogKind kind) { OnEngineLog(text, kind); });
  }
  StartRoutine(StartSequence());
}

void KestrinCore::OnDestroy() {
  if (subscribed) Log::Unsubscribe(logToken);
  subscribed = false;
}

// A failure that escaped a step of play leaves the hole or the menus half way through a
// change: going on would only spin or write on top of it.
void KestrinCore::OnEngineLog(const std::string& text, LogKind kind) {
  // Keeps only the first failure: later exceptions, and those logged after a start failure, return
  // here and leave the message as it is.
  if (kind != LogKind::Exception || !startFailure.empty() || !playFailure.empty()) return;
  playFailure = text.empty() ? std::string("an unexpected failure") : text;
  std::fprintf(stderr, "kestrin: the game stopped: %s\n", WithCase(playFailure, false).c_str());
  // The manager and each widget are tested separately, so a scene without them still gets the
  // stderr line above and still stops.
  UIManager* ui = UIManager::Instance();
  if (UiText* message = ui ? ui->MessageText.Get() : nullptr) {
    message->Value = "The game stopped.\n\n" + WithCase(playFailure, true);
    message->FontSize = 24;
    message->Bold = false;
  }
  // The screens below stopped half way: they stay out of sight and out of reach.
  if (UiImage* backdrop = ui ? ui->MessageBackground.Get() : nullptr) {
    backdrop->Color = {0.05f, 0.07f, 0.1f, 0.95f};
    backdrop->RaycastTarget = true;
  }
  if (SceneObject* canvas = ui ? ui->MessageCanvas.Get() : nullptr) canvas->SetActive(true);
  // Nothing runs behind the message: what failed would only fail again every frame.
  if (QuitWhenPlayFails)
    FrameLoop::Quit();
  else
    FrameLoop::Halt();
}

void KestrinCore::ReportStartFailure(const std::string& why) {
  // Stored before anything else, because OnEngineLog() reads it to tell a start failure from a
  // failure of play.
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
  // The flag is meaningful only once Init() has opened the database. The reason must be a verb
  // phrase that fits after "Your game data", as the fallback "could not be read" does.
  if (!database->RecoveredFromBadFile) return;
  std::string message =
      "Your game data " + (database->BadFileReason.empty() ? std::string("could not be read") : database->BadFileReason) +
      " and was set aside as " + database->BadFilePath + "; a fresh game was started.";
  std::fprintf(stderr, "kestrin: %s\n", message.c_str());
  if (UIManager* ui = UIManager::Instance()) {
    ui->FlashMessage(message, 8.0f);
    if (MessageFeed* feed = ui->MessageFeed.Get()) feed->AddMessage(message);
  }
}

// A refusal or a failed Init() leaves through co_return, so started stays false in both cases. The
// refusal is tested before any manager is touched.
Routine KestrinCore::StartSequence() {
  if (!StartRefusal.empty()) {
    ReportStartFailure(StartRefusal);
    co_return;
  }
  // Stage 1.
  MenuManager::Instance()->Touch();
  // The menu pointers are first read after this wait; a null one leaves its events unwired and the
  // start goes on.
  co_await EndOfFrame();

  // Stage 2.
  if (MainMenuManager* main = MainMenu()) main->OnOpenPlayMenu.Add([this] { OpenPlayMenu(); });
  if (PlayMenuManager* play = MenuManager::Instance()->PlayMenuManager) {
    play->OnBackToMainMenu.Add([this](bool reset) { BackToMainMenu(reset); });
    play->OnAdvanceToHole.Add([this] { AdvanceToHole(); });
  }
  // All handlers are attached before Init() runs, so an event raised from then on already finds
  // its receiver.
  HoleManager::Instance()->Touch();
  HoleManager::Instance()->OnBackToPlayMenu.Add([this] { BackToPlayMenu(); });
  GameServicesManager::Instance()->OnResetGame.Add([this] { ResetGameFromPlayMenu(); });
  MultiplayerManager::Instance()->OnRemoteParticipantMoved.Add([this](vec3 p) { MoveRemoteAvatar(p); });
  SurveyManager::Instance()->Touch();
  try {
    Init();
  } catch (const std::exception& e) {
    // A failed step ends the start routine there; the session log gets the stack trace and
    // the player is told why.
    ReportStartFailure(e.what());
    // Logged after ReportStartFailure() on purpose: with startFailure set, OnEngineLog() ignores
    // this exception instead of reporting that the game stopped.
    Log::Exception(e);
    co_return;
  }
  ReportRecoveredFile();
  if (OpenMenus) {
    OpenMainMenu();
    if (MainMenuManager* main = MainMenu()) main->Play();
  }
  started = true;
}

// StartSequence() catches what this throws and ends the start with a message; the two resetting
// transitions have no handler of their own.
void KestrinCore::Init() {
  // An empty text means the folder is usable. Anything else becomes the player's message, thrown
  // before the database is opened.
  if (std::string problem = Files::DataFolderProblem(); !problem.empty()) throw Error(problem + ".");
  DataAccess::databasePath = KestrinDatabaseManager::DatabasePath();
  // The copy step completes before InitializeDatabase returns, so Initialized is already set
  // here and the wait of the start sequence is not needed.
  KestrinDatabaseManager::Instance()->InitializeDatabase();
  KestrinDatabaseManager::Instance()->UpdateToLatestVersion();
  LogManager::Write("KestrinCore: Initializing Disc Golf Kestrin.");
  OptionsManager::Instance()->Init();
  StatisticsManager::Instance()->Init();
  KestrinAudio::Instance()->Load();
  KestrinAudio::Instance()->RefreshVolume();
  GameServicesManager::Instance()->Reset();
}

void KestrinCore::OpenMainMenu() {
  if (MainMenuManager* main = MainMenu()) main->OpenMainMenu();
}

void KestrinCore::OpenPlayMenu() {
  if (MainMenuManager* main = MainMenu()) main->CloseMainMenu();
  if (PlayMenuManager* play = MenuManager::Instance()->PlayMenuManager) play->OpenPlayMenu();
  // Set even when there is no play menu manager, so the flag follows the transition and not the
  // widget.
  playMenuOpen = true;
}

void KestrinCore::ClosePlayMenu() {
  if (PlayMenuManager* play = MenuManager::Instance()->PlayMenuManager) play->ClosePlayMenu();
  playMenuOpen = false;
}

void KestrinCore::BackToMainMenu(bool reset) {
  ClosePlayMenu();
  // Sits between closing and opening, so neither menu is opened on the old data while the managers
  // are set up again.
  if (reset) Init();
  OpenMainMenu();
  if (MainMenuManager* main = MainMenu()) main->Play();
}

void KestrinCore::AdvanceToHole() {
  ClosePlayMenu();
  HoleManager::Instance()->OpenHole();
}

void KestrinCore::BackToPlayMenu() {
  HoleManager::Instance()->CloseHole();
  if (OpenMenus) OpenPlayMenu();
}

// Always runs Init(), and unlike BackToMainMenu(true) does not call Play() on the main menu
// afterwards.
void KestrinCore::ResetGameFromPlayMenu() {
  ClosePlayMenu();
  Init();
  OpenMainMenu();
}

void KestrinCore::MoveRemoteAvatar(vec3 position) { AvatarManager::Instance()->MoveRemoteAvatar(position); }

}  // namespace kestrin
