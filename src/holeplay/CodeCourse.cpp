/*
 * Turns the course text held in a RoundData into course and hole records, and sees a finished
 * round's score through to its board. SetUpRound stores the text in the round; Of and
 * UseHoleLengths parse it again when they need it. KeepRoundReplay files replays under the round's
 * id, where PostPending collects them for the submission. The database decides which rounds are
 * still waiting, while an in-memory set keeps a round from being sent again before its answer
 * arrives.
 */
#include "holeplay/CodeCourse.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>

#include "core/LogManager.h"
#include "holeplay/ReplayFile.h"
#include "holeplay/ReplayRecorder.h"
#include "holeplay/RoundEngine.h"
#include "persistence/DataAccess.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "progression/GameServicesLink.h"
#include "progression/ServiceBoards.h"

namespace kestrin::CodeCourse {

namespace fs = std::filesystem;

bool IsCodeRound(const RoundData& round) { return !round.CourseCode.empty(); }

Course FromCode(const CourseCode& code) {
  Course course;
  course.CourseId = CourseId;
  course.CourseName = code.Name;
  // The first hole's biome stands for the whole course, -1 when there are no holes; UseHoleLengths
  // gives the round each hole's own.
  course.BiomeTypeId = code.Holes.empty() ? -1 : code.Holes.front().BiomeTypeId;
  course.Open = true;
  // The code names each hole's lengths: they are open to whoever has the code.
  course.TeeRedOpen = course.TeeWhiteOpen = course.TeeBlueOpen = course.TeeGoldOpen = true;
  course.BasketRedOpen = course.BasketWhiteOpen = course.BasketBlueOpen = course.BasketGoldOpen = true;
  course.HoleCount = static_cast<int>(code.Holes.size());
  for (size_t i = 0; i < code.Holes.size(); ++i) {
    Hole hole;
    // Every hole made here has the id -1, so only HoleNumber tells them apart.
    hole.HoleId = -1;
    hole.CourseId = CourseId;
    hole.HoleNumber = static_cast<int>(i) + 1;
    hole.HoleName = "Hole " + std::to_string(hole.HoleNumber);
    hole.HoleSeed = code.Holes[i].Seed;
    course.Holes.push_back(hole);
  }
  return course;
}

Course Of(const RoundData& round) {
  if (!IsCodeRound(round)) return DataAccess::GetCourse(round.CourseId);
  try {
    return FromCode(CourseCode::Parse(round.CourseCode));
  } catch (const CodeError& e) {
    Log::Warning(std::string("CodeCourse: the round's course code does not read: ") + e.what());
    Course none;
    none.CourseId = CourseId;
    none.CourseName = "Unreadable course";
    return none;
  }
}

HoleRequest Request(const CourseCode& code, int number) {
  // Out-of-range numbers go to the nearest hole: with 3 holes, 0 gives index 0 and 7 gives index
  // 2. The code must have at least one hole, as clamp needs an upper bound of 1 or more.
  const size_t at = static_cast<size_t>(std::clamp(number, 1, static_cast<int>(code.Holes.size())) - 1);
  HoleRequest request = code.Holes.at(at).Request();
  request.Hole = FromCode(code).Holes.at(at);
  return request;
}

void UseHoleLengths(RoundData& round, int number) {
  if (!IsCodeRound(round)) return;
  try {
    const CourseCode code = CourseCode::Parse(round.CourseCode);
    // Unlike Request, a number outside the course changes nothing, and the round keeps the lengths
    // it had; so does a code that does not parse.
    if (number < 1 || number > static_cast<int>(code.Holes.size())) return;
    const HoleCode& hole = code.Holes[static_cast<size_t>(number - 1)];
    round.CurrentTeeLength = static_cast<int>(hole.Tee);
    round.CurrentBasketLength = static_cast<int>(hole.Basket);
    round.CurrentBiomeTypeId = hole.BiomeTypeId;
  } catch (const CodeError&) {
  }
}

void SetUpRound(RoundEngine& rounds, const CourseCode& code) {
  rounds.Reset();
  rounds.CurrentThrowMode = ThrowMode::PracticeRound;
  RoundData& round = rounds.CurrentRound;
  round.CourseId = CourseId;
  round.CourseCode = code.Text();
  round.Length = static_cast<int>(code.Holes.size());
  round.CurrentHoleNumber = 1;
  // Must follow the CourseCode assignment: with that text empty the round is no code round, and
  // the call would return without setting lengths.
  UseHoleLengths(round, 1);
}

std::string ReplayFolder(int roundId) {
  return (ReplayRecorder::Folder() / "rounds" / std::to_string(roundId)).string();
}

std::vector<std::string> RoundReplays(int roundId) {
  std::vector<std::string> files;
  std::error_code ec;
  if (!Files::HasDataFolder()) return files;
  // With an error code passed in, a folder that does not exist yields an empty walk instead of an
  // exception, so a round without replays gives an empty list.
  for (const auto& e : fs::directory_iterator(ReplayFolder(roundId), ec))
    if (e.path().extension() == ".kreplay") files.push_back(e.path().string());
  // Directory order is unspecified. The zero-padded numbers make text order match hole order up to
  // 99: hole-02 sorts before hole-10.
  std::sort(files.begin(), files.end());
  return files;
}

void KeepRoundReplay(int roundId, int holeNumber, const ReplayFile& replay) {
  if (!Files::HasDataFolder()) return;
  std::error_code ec;
  const fs::path folder = ReplayFolder(roundId);
  fs::create_directories(folder, ec);
  char name[32];
  std::snprintf(name, sizeof name, "hole-%02d.kreplay", holeNumber);
  try {
    replay.Write(folder / name);
  } catch (const ReplayError& e) {
    Log::Error(std::string("CodeCourse: the hole's replay is not kept for the board: ") + e.what());
  }
}

namespace {
// Rounds sent and not yet answered: a second call while one is on its way sends nothing.
std::set<int>& OnTheirWay() {
  // Lives as long as the process, so after a restart unposted rounds can be sent again. It has no
  // lock: PostPending and the answers must run on one thread.
  static std::set<int> rounds;
  return rounds;
}
}  // namespace

void PostPending(GameServicesLink& services) {
  std::vector<RoundData> waiting;
  if (DataAccess::databasePath.empty()) return;  // no game's database: nothing was played
  try {
    waiting = DataAccess::GetUnpostedCodeRounds();
  } catch (const std::exception&) {
    return;  // logged by DataAccess; tried again at the next chance
  }
  for (const RoundData& round : waiting) {
    // Entered before the submission, so that even an answer given at once finds the id to erase.
    if (!OnTheirWay().insert(round.RoundId).second) continue;
    const std::string board = ServiceBoards::Course(round.CourseCode);
    const int roundId = round.RoundId;
    const std::vector<std::string> replays = RoundReplays(roundId);
    LogManager::Write("CodeCourse: posting round " + std::to_string(roundId) + " (" + std::to_string(round.RoundScore) +
                      " throws, " + std::to_string(replays.size()) + " replays) to " + board + ".");
    services.SubmitRoundScore(board, round.RoundScore, replays, [roundId, board](GameServicesLink::Posting posting) {
      // Erased whatever the answer, so that a failed round can go out at the next PostPending.
      OnTheirWay().erase(roundId);
      if (posting == GameServicesLink::Posting::Failed) {
        LogManager::Write("CodeCourse: round " + std::to_string(roundId) + " did not reach " + board +
                          "; it is posted again later.");
        return;
      }
      const bool refused = posting == GameServicesLink::Posting::Refused;
      if (refused) LogManager::Write("CodeCourse: " + board + " refused round " + std::to_string(roundId) + ".");
      try {
        // Marked before the replays are deleted: if marking throws, they stay on disk for the next
        // posting.
        DataAccess::MarkRoundPosted(roundId, refused);
      } catch (const std::exception&) {
        return;
      }
      std::error_code ec;
      fs::remove_all(ReplayFolder(roundId), ec);
    });
  }
}

}  // namespace kestrin::CodeCourse
