/*
 * Plays a whole quick match unattended, pressing the game's own buttons and letting a bot throw.
 * One coroutine goes step by step: wait for startup and sign-in, open the lobby, ask for a match,
 * then for each hole confirm the room, run the bot, wait for the opponent, confirm the result and
 * wait for the hole to close. Nearly every step is a wait with a time limit, and a step that fails
 * ends the run through Stop with a reason. Results go out as lines of JSON, one when the search
 * starts, one per hole and one for the match, while errors go to stderr. The exit code is kept in
 * a file-level variable so it can be read after the loop has ended.
 */
#include "scene/MatchRun.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "holegen/HoleDigest.h"
#include "holegen/HoleEngine.h"
#include "holeplay/HoleManager.h"
#include "holeplay/RoundEngine.h"
#include "holeplay/ThrowBot.h"
#include "menus/MenuManager.h"
#include "menus/PlayMenuManager.h"
#include "multiplayer/MatchWire.h"
#include "multiplayer/MultiplayerManager.h"
#include "multiplayer/MultiplayerUI.h"
#include "multiplayer/NetworkBroker.h"
#include "platform/FrameLoop.h"
#include "platform/Terrain.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/ui/UiButton.h"
#include "scene/GameScene.h"
#include "services/GameServicesManager.h"
#include "startup/KestrinCore.h"

namespace kestrin {

namespace {

// Starts as failure, so a run that ends before Stop(0), for instance because startup failed, is
// never reported as a success.
int exitCode = 1;

// Milliseconds since the epoch, so stamps from the two players' games can be set side by side.
// Time limits use the steady clock instead, which doesn't jump when the system time is set.
long long WallMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A button pressed as a tap would: only when it is shown and usable.
bool Press(const Handle<SceneObject>& object) {
  // The caller learns whether the press took. Only the lobby step uses that, to fall back on
  // OpenLobby; elsewhere a press that did nothing shows up as the next wait running out.
  if (!object || !object->ActiveInHierarchy()) return false;
  UiButton* button = object->GetComponent<UiButton>();
  return button && button->Press();
}

class MatchRun : public Component {
 public:
  MatchRunOptions Options;

  void Start() override { StartRoutine(Run()); }

 private:
  // Sets the code and asks the loop to quit, but doesn't end the coroutine by itself; hence the
  // `co_return Stop(...)` at the failing steps.
  void Stop(int code, const std::string& why = {}) {
    if (!why.empty()) {
      std::fprintf(stderr, "kestrin: the match stopped: %s\n", why.c_str());
      MultiplayerManager::Instance()->Log();
    }
    exitCode = code;
    FrameLoop::Quit();
  }

  // The screen as it looks once its camera has settled (or the state moved on).
  Routine Shot(std::string what, HoleSceneState state, bool hole) {
    // Taken before the wait, so pictures are numbered in the order they were asked for even when
    // several shots are waiting at once.
    const int number = ++shots;
    // Within a hole the wait is cut short when the state changes; other shots wait the full 30
    // frames.
    for (int i = 0; i < 30 && (!hole || HoleManager::Instance()->CurrentHoleSceneState == state); ++i)
      co_await NextFrame();
    co_await EndOfFrame();
    char name[96];
    std::snprintf(name, sizeof name, "%02d-%s.png", number, what.c_str());
    std::string error;
    // A failed picture is reported and the match goes on.
    if (!Options.Backend || !Options.Backend->Screenshot((std::filesystem::path(Options.ShotsFolder) / name).string(), error))
      std::fprintf(stderr, "kestrin: --shots: %s\n", error.c_str());
  }
  void Snap(const std::string& what) {
    // The state is only a filler here: with `hole` false, Shot never looks at it.
    if (!Options.ShotsFolder.empty()) StartRoutine(Shot(what, HoleSceneState::PreThrow, false));
  }
  int shots = 0;
  // Set by Run for each hole and read by the state callback when it names a picture.
  int holeNumber = 0;

  // Frames until `done` holds or the step's time runs out (then `ok` turns false).
  auto WaitFor(std::function<bool()> done, bool& ok) {
    // The limit is in real seconds, whatever the game's own clock does. `ok` is held by reference
    // and written while the caller is suspended, so it has to outlive the wait; Run keeps it in
    // its coroutine frame.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(Options.StepTimeout);
    ok = true;
    return Until([done, until, &ok] {
      // Checked before the deadline, so with a limit of 60 seconds a condition first seen to hold
      // at 60.1 still counts as met.
      if (done()) return true;
      if (std::chrono::steady_clock::now() <= until) return false;
      ok = false;
      return true;
    });
  }

  Routine Run() {
    KestrinCore* core = Object().GetWorld().FindObjectOfType<KestrinCore>();
    while (core && !core->Started()) co_await NextFrame();
    if (!core || !KestrinCore::StartFailure().empty()) co_return;
    PlayMenuManager* menu = MenuManager::Instance()->PlayMenuManager;
    MultiplayerManager* match = MultiplayerManager::Instance();
    MultiplayerUI* ui = match->MultiplayerUI.Get();
    HoleManager* session = HoleManager::Instance();
    bool ok = true;
    if (!Options.ShotsFolder.empty()) {
      std::filesystem::create_directories(Options.ShotsFolder);
      // Added once, ahead of the first hole, and so covers the state entries of all holes.
      session->OnStateEntered.Add([this](HoleSceneState s) {
        StartRoutine(Shot("hole" + std::to_string(holeNumber) + "-" + ToString(s), s, true));
      });
    }

    // `menu` may be null; the wait then runs out and the run stops, so the code after it can use
    // the pointer freely.
    co_await WaitFor([&] { return menu && menu->IsOpen() && !menu->PreviewBuilding(); }, ok);
    if (!ok) co_return Stop(1, "the play menu did not open");
    co_await WaitFor([] { return GameServicesManager::Instance()->Authenticated; }, ok);
    if (!ok) co_return Stop(1, "not signed in to the game services (check --services and --token-file)");

    // Into the lobby through the play menu's button, then a quick match.
    if (!Press(Handle<SceneObject>(menu->MultiplayerButton ? &menu->MultiplayerButton->Object() : nullptr)))
      menu->OpenLobby();
    co_await WaitFor([&] { return ui->LobbyPanel && ui->LobbyPanel->ActiveInHierarchy(); }, ok);
    if (!ok) co_return Stop(1, "the lobby did not open");
    const long long askedMs = WallMs();
    Press(ui->AndroidQuickMatchButton);
    std::fprintf(Options.Out, "{\"match\": \"searching\", \"asked_ms\": %lld}\n", askedMs);
    std::fflush(Options.Out);

    long long firstTeeMs = 0;
    long long messages = 0, wallMs = 0;
    double gameSeconds = 0;
    for (int hole = 1; hole <= Options.Holes; ++hole) {
      co_await WaitFor([&] { return match->Connected && ui->RoomReadyButton && ui->RoomReadyButton->ActiveInHierarchy(); },
                       ok);
      if (!ok) co_return Stop(1, "no hole was built for hole " + std::to_string(hole));
      // A copy, because the next hole is set up as soon as both players confirm, and the report
      // below is printed after that.
      const KestrinGameSettingsData settings = match->GameSettingsData;
      holeNumber = hole;
      Snap("hole" + std::to_string(hole) + "-room");
      // Longer than the 30 frames Shot waits, so the room is still on screen when its picture is
      // taken. Without pictures there is no delay.
      for (int i = 0; i < 45 && !Options.ShotsFolder.empty(); ++i) co_await NextFrame();
      Press(ui->RoomReadyButton);
      co_await WaitFor([&] { return session->WatchingFlights() && session->CurrentHoleSceneState == HoleSceneState::PreThrow; },
                       ok);
      if (!ok) co_return Stop(1, "hole " + std::to_string(hole) + " did not start");
      if (hole == 1) firstTeeMs = WallMs();
      // These starting values turn running totals into figures for this hole alone: coins going
      // from 120 to 150 are reported as 30.
      const long long sentBefore = match->NetworkBroker->SentCount();
      const double startedAt = Time::Now();
      const long long startedMs = WallMs();
      const int coinsBefore = match->CoinsWon;

      auto* bot = Object().AddComponent<ThrowBot>();
      // Differs from hole to hole yet can be repeated: a BotSeed of 5 gives 6 on the first hole
      // and 7 on the second.
      bot->Seed = Options.BotSeed + hole;
      bot->HoleSeed = settings.Seed;
      // The bot must not end the program, since its result still has to be confirmed and more
      // holes may follow.
      bot->QuitWhenDone = false;
      bot->Out = Options.Out;
      // In pictures the two players keep out of step, so each sees the other elsewhere.
      if (!Options.ShotsFolder.empty()) bot->StateDwellFrames = match->LocalParticipant == 1 ? 40 : 160;
      co_await WaitFor([&] { return bot->Done(); }, ok);
      if (!ok || !bot->Completed()) co_return Stop(1, "the bot did not hole out on hole " + std::to_string(hole));
      // A lost connection also ends the wait, so an opponent who drops out is noticed at once and
      // not after the full time limit.
      co_await WaitFor([&] { return match->RoundCompleted() || !match->Connected; }, ok);
      if (!ok || !match->Connected) co_return Stop(1, "the opponent did not finish hole " + std::to_string(hole));
      // Read before the confirming press, after which the next hole may already be set up.
      const int t1 = match->Participant1Data.Throws, t2 = match->Participant2Data.Throws;
      Snap("hole" + std::to_string(hole) + "-result");
      for (int i = 0; i < 45 && !Options.ShotsFolder.empty(); ++i) co_await NextFrame();
      Press(ui->HoleCompleteReadyButton);
      // The hole ends when both have confirmed; the next one is set up at once, so its count tells.
      co_await WaitFor([&] { return match->HolesPlayed >= hole || !match->Connected; }, ok);
      // Only the count decides here: if the connection goes once the hole has been counted, the
      // hole still stands.
      if (!ok || match->HolesPlayed < hole)
        co_return Stop(1, "hole " + std::to_string(hole) + " was not confirmed by both");
      const long long sent = match->NetworkBroker->SentCount() - sentBefore;
      const double seconds = Time::Now() - startedAt;
      const long long wall = WallMs() - startedMs;
      messages += sent;
      gameSeconds += seconds;
      wallMs += wall;

      HoleEngine* engine = HoleEngine::Instance();
      const TerrainData& data = engine->HoleTerrain->Data;
      // The winner is the participant with fewer throws: 3 against 4 gives 1, 4 against 3 gives 2,
      // and equal counts give 0.
      std::fprintf(Options.Out,
                   "{\"match_hole\": %d, \"seed\": %d, \"biome\": %d, \"heights\": \"%s\", \"trees\": \"%s\", "
                   "\"local\": %d, \"throws\": [%d, %d], \"winner\": %d, \"coins\": %d, \"messages\": %lld, "
                   "\"game_seconds\": %.3f, \"wall_ms\": %lld}\n",
                   hole, settings.Seed, settings.BiomeTypeId, HexHash(HashHeights(data)).c_str(),
                   HexHash(HashTrees(data)).c_str(), match->LocalParticipant, t1, t2, t1 < t2 ? 1 : t2 < t1 ? 2 : 0,
                   match->CoinsWon - coinsBefore, sent, seconds, wall);
      std::fflush(Options.Out);
      Object().GetWorld().Destroy(bot);
      // Keeps the next pass from starting while this hole is still open in the session.
      co_await WaitFor([&] { return !session->Active; }, ok);
      if (!ok) co_return Stop(1, "hole " + std::to_string(hole) + " did not close");
    }
    // Player names are free text, so they are escaped to keep a quote in one from breaking the
    // JSON.
    std::fprintf(Options.Out,
                 "{\"match\": \"quick\", \"holes\": %d, \"local\": %d, \"names\": [\"%s\", \"%s\"], \"score\": [%d, %d], "
                 "\"coins\": %d, \"asked_ms\": %lld, \"first_tee_ms\": %lld, \"messages\": %lld, "
                 "\"game_seconds\": %.3f, \"wall_ms\": %lld}\n",
                 match->HolesPlayed, match->LocalParticipant, matchwire::Escaped(match->Participant1Name, 40).c_str(),
                 matchwire::Escaped(match->Participant2Name, 40).c_str(), match->Participant1Score,
                 match->Participant2Score, match->CoinsWon, askedMs, firstTeeMs, messages, gameSeconds, wallMs);
    std::fflush(Options.Out);
    // Leave the room, so the other game sees a finished match rather than a lost one.
    match->LeaveRoom(true);
    // Gives the leave time to take effect before quitting. `ok` is ignored because the match is
    // already complete, so even a timeout ends with code 0.
    co_await WaitFor([&] { return !match->Connected; }, ok);
    Stop(0);
  }
};

}  // namespace

int MatchRunExitCode() { return exitCode; }

void RegisterMatchScenes(World& world, const MatchRunOptions& options) {
  RegisterGameScenes(world);
  // Comes after the game's own registrations, so that scene 1 is the game scene plus the driver.
  // The options are captured by value because the builder runs later, when the caller's object may
  // be gone.
  world.RegisterScene(1, [options](World& w) {
    BuildGameScene(w);
    w.CreateObject("MatchRun")->AddComponent<MatchRun>()->Options = options;
  });
}

}  // namespace kestrin
