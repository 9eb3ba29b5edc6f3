#include "scene/RoundRun.h"

#include <chrono>
#include <cmath>
#include <string>

#include "core/LogManager.h"
#include "formulas/Utility.h"
#include "holegen/HoleDigest.h"
#include "holegen/HoleEngine.h"
#include "holeplay/CodeCourse.h"
#include "progression/ServiceBoards.h"
#include "holeplay/HoleManager.h"
#include "holeplay/HoleScoring.h"
#include "holeplay/RoundEngine.h"
#include "holeplay/ThrowBot.h"
#include "persistence/DataAccess.h"
#include "platform/FrameLoop.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "platform/ui/UiText.h"
#include "scene/Biomes.h"
#include "scene/GameScene.h"
#include "services/GameServicesManager.h"
#include "startup/KestrinCore.h"

namespace kestrin {

namespace {

int exitCode = 1;

class RoundRun : public Component {
 public:
  RoundRunOptions Options;

  void Start() override { StartRoutine(Run()); }

 private:
  // The bot presses the session's buttons as a player would.
  static bool Press(const std::string& name) { return HoleManager::Instance()->PressButton(name); }

  void Stop(int code) {
    exitCode = code;
    FrameLoop::Quit();
  }

  // Sets up the round: a practice round of the course (a stored one taken up), or quick play.
  bool SetUpRound() {
    RoundEngine* rounds = RoundEngine::Instance();
    if (!Options.Practice) {
      rounds->CurrentThrowMode = ThrowMode::QuickPlay;
      return true;
    }
    if (!Options.CourseCode.empty()) return SetUpCodeRound();
    Course course = DataAccess::GetCourse(Options.Course);
    if (course.HoleCount == 0) {
      std::fprintf(stderr, "kestrin: there is no course %d with holes.\n", Options.Course);
      return false;
    }
    if (rounds->ResumeRoundInProgress()) {
      if (CodeCourse::IsCodeRound(rounds->CurrentRound)) {
        std::fprintf(stderr, "kestrin: a round of the course code %s is in progress; finish or discard it first.\n",
                     rounds->CurrentRound.CourseCode.c_str());
        return false;
      }
      if (rounds->CurrentRound.CourseId != Options.Course) {
        std::fprintf(stderr, "kestrin: a round of course %d is in progress; finish or discard it first.\n",
                     rounds->CurrentRound.CourseId);
        return false;
      }
      return true;
    }
    rounds->Reset();
    rounds->CurrentThrowMode = ThrowMode::PracticeRound;
    rounds->CurrentRound.CourseId = Options.Course;
    rounds->CurrentRound.Length = course.HoleCount;
    rounds->CurrentRound.CurrentHoleNumber = 1;
    rounds->StartRound();
    return true;
  }

  // A round of the code's course: a stored one of the same code is taken up.
  bool SetUpCodeRound() {
    RoundEngine* rounds = RoundEngine::Instance();
    if (rounds->ResumeRoundInProgress()) {
      if (rounds->CurrentRound.CourseCode != Options.CourseCode) {
        std::fprintf(stderr, "kestrin: a round of another course is in progress; finish or discard it first.\n");
        return false;
      }
      return true;
    }
    CodeCourse::SetUpRound(*rounds, CourseCode::Parse(Options.CourseCode));
    rounds->StartRound();
    return true;
  }

  // Builds the next hole as the play menu would and opens it.
  void OpenNextHole() {
    RoundEngine* rounds = RoundEngine::Instance();
    HoleRequest request;
    if (!Options.CourseCode.empty()) {
      const int number = rounds->CurrentRound.CurrentHoleNumber;
      request = CodeCourse::Request(CourseCode::Parse(Options.CourseCode), number);
      CodeCourse::UseHoleLengths(rounds->CurrentRound, number);
    } else if (Options.Practice) {
      Course course = DataAccess::GetCourse(Options.Course);
      request.Hole = course.Holes.at(static_cast<size_t>(rounds->CurrentRound.CurrentHoleNumber - 1));
      request.BiomeTypeId = course.BiomeTypeId;
    } else {
      rounds->Reset();
      request.Hole.HoleId = -1;
      request.Hole.HoleName = "New Hole";
      request.Hole.HoleSeed = static_cast<int>(std::floor(static_cast<float>(seeds.NextDouble()) * 1000000000.0f));
      request.BiomeTypeId = seeds.Next(0, BiomeTypeCount());
      rounds->CurrentRound.CurrentBiomeTypeId = request.BiomeTypeId;
    }
    request.Tee = static_cast<TeeLength>(rounds->CurrentRound.CurrentTeeLength);
    request.Basket = static_cast<BasketLength>(rounds->CurrentRound.CurrentBasketLength);
    HoleEngine::Instance()->BuildHole(request);
    holeSeed = request.Hole.HoleSeed;

    if (ThrowBot* old = bot.Get()) Object().GetWorld().Destroy(old);
    auto* next = Object().AddComponent<ThrowBot>();
    next->Seed = Options.BotSeed + holesPlayed;
    next->HoleSeed = holeSeed;
    next->QuitWhenDone = false;
    next->Out = Options.Out;
    bot = next;
    closed = false;
    restoredThrows = rounds->CurrentRound.HoleThrows;
    // Said at once: a run may be cut at any moment, and what it opened is what a later run's
    // resume is checked against.
    if (Options.CourseCode.empty()) {
      std::fprintf(Options.Out, "{\"open\": %d, \"seed\": %d, \"restored_throws\": %d}\n",
                   rounds->CurrentRound.CurrentHoleNumber, holeSeed, restoredThrows);
    } else {
      // The built hole's fingerprints, to hold against kestrin-tool hole's for the same code.
      const TerrainData& data = HoleEngine::Instance()->HoleTerrain->Data;
      std::fprintf(Options.Out,
                   "{\"open\": %d, \"seed\": %d, \"code\": \"%s\", \"heights\": \"%s\", \"trees\": \"%s\", "
                   "\"restored_throws\": %d}\n",
                   rounds->CurrentRound.CurrentHoleNumber, holeSeed, HoleCode::FromRequest(request).Text().c_str(),
                   HexHash(HashHeights(data)).c_str(), HexHash(HashTrees(data)).c_str(), restoredThrows);
    }
    std::fflush(Options.Out);
    HoleManager::Instance()->OpenHole();
  }

  void ReportHole() {
    HoleManager* session = HoleManager::Instance();
    RoundEngine* rounds = RoundEngine::Instance();
    const HoleResult& result = rounds->CurrentHoleResult;
    HoleReward reward = HoleScoring::RewardFor(result.Throws, rounds->CurrentRound.CurrentTeeLength,
                                               rounds->CurrentRound.CurrentBasketLength);
    const std::string name = session->Screen.HoleResultsText ? session->Screen.HoleResultsText->Value : reward.Text;
    std::fprintf(Options.Out, "{\"hole_number\": %d, \"name\": \"%s\", \"throws\": %d, \"xp\": %d, \"coins\": %d}\n",
                 result.HoleNumber, name.c_str(), result.Throws, reward.XP, reward.Coins);
    totalThrows += result.Throws;
    ++holesPlayed;
  }

  // posted: -1 for a fixed course or quick play, else whether the course's board took the score.
  void ReportRound(int posted = -1) {
    const int par = 3 * holesPlayed;
    if (!Options.CourseCode.empty())
      std::fprintf(Options.Out,
                   "{\"round\": \"course\", \"code\": \"%s\", \"board\": \"%s\", \"holes\": %d, \"score\": %d, "
                   "\"par\": %d, \"text\": \"%s\", \"posted\": %s}\n",
                   Options.CourseCode.c_str(), ServiceBoards::Course(Options.CourseCode).c_str(), holesPlayed, totalThrows,
                   par, Utility::RoundScoreString(totalThrows, par).c_str(), posted > 0 ? "true" : "false");
    else if (Options.Practice)
      std::fprintf(Options.Out,
                   "{\"round\": \"practice\", \"course\": %d, \"score\": %d, \"par\": %d, \"text\": \"%s\"}\n",
                   Options.Course, totalThrows, par, Utility::RoundScoreString(totalThrows, par).c_str());
    else
      std::fprintf(Options.Out, "{\"round\": \"quick\", \"holes\": %d, \"score\": %d, \"par\": %d, \"text\": \"%s\"}\n",
                   holesPlayed, totalThrows, par, Utility::RoundScoreString(totalThrows, par).c_str());
    std::fflush(Options.Out);
  }

  Routine Run() {
    KestrinCore* core = Object().GetWorld().FindObjectOfType<KestrinCore>();
    while (core && !core->Started()) co_await NextFrame();
    if (!core || !KestrinCore::StartFailure().empty()) co_return;
    seeds.Reseed(Options.BotSeed);
    // Signed in before the first hole, so its unlocks and the round's score reach the services.
    GameServicesManager* services = GameServicesManager::Instance();
    services->Authenticate();
    for (int frame = 0; services->Authenticating && frame < 600; ++frame) co_await NextFrame();
    HoleManager* session = HoleManager::Instance();
    session->OnBackToPlayMenu.Add([this] { closed = true; });
    if (!SetUpRound()) {
      Stop(2);
      co_return;
    }
    // A practice round's earlier holes count in its score line.
    for (const HoleResult& r : RoundEngine::Instance()->HoleResults) totalThrows += r.Throws;
    holesPlayed = static_cast<int>(RoundEngine::Instance()->HoleResults.size());

    while (true) {
      OpenNextHole();
      while (!bot->Done()) {
        // Leave between throws, as a player closing the game at the throw setup would: every
        // throw so far is stored with the round.
        const int played = throwsBefore + ThrowsThisRun();
        if (Options.QuitAfterThrows >= 0 && played >= Options.QuitAfterThrows && session->WatchingFlights() &&
            session->CurrentHoleSceneState == HoleSceneState::PreThrow) {
          std::fprintf(Options.Out, "{\"quit\": true, \"throws\": %d}\n", played);
          std::fflush(Options.Out);
          Stop(0);
          co_return;
        }
        co_await NextFrame();
      }
      throwsBefore += ThrowsThisRun();
      if (!bot->Completed()) {
        Stop(1);
        co_return;
      }
      ReportHole();
      Press("LoadNextHole");
      co_await NextFrame();
      if (session->CurrentHoleSceneState == HoleSceneState::RoundResults) {
        const int roundId = RoundEngine::Instance()->CurrentRound.RoundId;
        if (Options.CourseCode.empty()) ReportRound();
        // Posted as a player would (a code round posts itself as it finishes), then given the
        // time its answer needs: at most 10 s of play, or of the clock for a code round, whose
        // replays a checking server plays through first (up to two minutes).
        Press("SubmitScore");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        for (int frame = 0; services->PendingReports() > 0 &&
                            (Options.CourseCode.empty() ? frame < 600 : std::chrono::steady_clock::now() < deadline);
             ++frame)
          co_await NextFrame();
        if (!Options.CourseCode.empty()) {
          bool posted = true;
          for (const RoundData& r : DataAccess::GetUnpostedCodeRounds()) posted = posted && r.RoundId != roundId;
          ReportRound(posted ? 1 : 0);
        }
        Press("RoundResultsForward");
        Stop(0);
        co_return;
      }
      // Quick play: one hole a round; the run's holes make its score line.
      if (!Options.Practice && holesPlayed >= Options.Holes) {
        ReportRound();
        Stop(0);
        co_return;
      }
      while (!closed) co_await NextFrame();
      if (Options.Practice && !RoundEngine::Instance()->ResumeRoundInProgress()) {
        ReportRound();
        Stop(0);
        co_return;
      }
    }
  }

  // The throws (and penalties) of the open hole made in this run, not those it was resumed with.
  int ThrowsThisRun() const { return RoundEngine::Instance()->CurrentHoleResult.Throws - restoredThrows; }

  Random seeds{0};
  int restoredThrows = 0;
  Handle<ThrowBot> bot;
  bool closed = false;
  int holeSeed = 0;
  int holesPlayed = 0;
  int totalThrows = 0;
  int throwsBefore = 0;
};

}  // namespace

int RoundRunExitCode() { return exitCode; }

void RegisterRoundScenes(World& world, const RoundRunOptions& options) {
  RegisterGameScenes(world);
  world.RegisterScene(1, [options](World& w) {
    BuildGameScene(w);
    // No menus in this run: the start ends with none on screen and leaving the hole opens none.
    w.FindObjectOfType<KestrinCore>(true)->OpenMenus = false;
    w.CreateObject("RoundRun")->AddComponent<RoundRun>()->Options = options;
  });
}

}  // namespace kestrin
