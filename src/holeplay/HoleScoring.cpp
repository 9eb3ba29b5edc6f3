/*
 * Turns a throw count into a named, paid result and finds the leaderboard that a finished round
 * posts to. The table row chosen by RowFor feeds RewardFor, which adds the blue bonus;
 * BindCurrentHoleResultData applies both to the statistics, achievements and player singletons. It
 * counts and pays on each call, so it must run once per finished hole.
 */
#include "holeplay/HoleScoring.h"

#include "core/LogManager.h"
#include "holeplay/RoundEngine.h"
#include "persistence/CourseRecords.h"
#include "persistence/DataAccess.h"
#include "platform/Settings.h"
#include "progression/AchievementManager.h"
#include "progression/PlayerManager.h"
#include "progression/StatisticsManager.h"

namespace kestrin {

namespace {
// Null means a length without a leaderboard. Basket lengths are compared with the TeeLength values
// too, so both enums must number white and blue alike.
const char* LengthWord(int length) {
  if (length == static_cast<int>(TeeLength::White)) return "white";
  if (length == static_cast<int>(TeeLength::Blue)) return "blue";
  return nullptr;
}
}  // namespace

const HoleResultRow& HoleScoring::RowFor(int throws) { return HoleResultTable::Get().RowFor(throws); }

HoleReward HoleScoring::RewardFor(int throws, int teeLength, int basketLength) {
  const HoleResultRow& row = RowFor(throws);
  HoleReward reward{row.Text, row.XP, row.Coins};
  if (row.LengthBonus) {
    // Tee and basket are tested separately, so the bonus can be added twice: a row of 50 XP with a
    // bonus of 10 pays 60 with one blue end and 70 with both.
    for (bool blue :
         {teeLength == static_cast<int>(TeeLength::Blue), basketLength == static_cast<int>(BasketLength::Blue)}) {
      if (!blue) continue;
      reward.XP += HoleResultTable::Get().BlueBonusXP();
      reward.Coins += HoleResultTable::Get().BlueBonusCoins();
    }
  }
  return reward;
}

std::string HoleScoring::BindCurrentHoleResultData() {
  RoundEngine* rounds = RoundEngine::Instance();
  // Leaves before anything is counted or paid.
  if (!rounds) return {};
  const HoleResult& result = rounds->CurrentHoleResult;
  const RoundData& round = rounds->CurrentRound;
  const HoleResultRow& row = RowFor(result.Throws);
  HoleReward reward = RewardFor(result.Throws, round.CurrentTeeLength, round.CurrentBasketLength);

  StatisticsManager* stats = StatisticsManager::Instance();
  // The ace and birdie checks take the count this returns, so the increment comes before them.
  int count = stats->Increment(row.StatisticName);
  bool checks = AchievementManager::ChecksEnabled();
  AchievementManager* achievements = AchievementManager::Instance();
  if (checks && result.Throws == 1) achievements->CheckAcesAchievement(count);
  if (checks && result.Throws == 2) achievements->CheckBirdiesAchievement(count);
  // The total as last loaded: the hole just played counts at a later check.
  if (checks) achievements->CheckHolesPlayedAchievement(stats->HolesPlayed);

  PlayerManager* player = PlayerManager::Instance();
  player->GainXP(reward.XP);
  player->GainCoins(reward.Coins);
  LogManager::Write("HoleManager: " + reward.Text + " (" + std::to_string(result.Throws) + " throws), " +
                    std::to_string(reward.XP) + " XP, " + std::to_string(reward.Coins) + " coins.");
  return reward.Text;
}

std::string HoleScoring::LeaderboardId(int courseId, int teeLength, int basketLength) {
  const char* tee = LengthWord(teeLength);
  const char* basket = LengthWord(basketLength);
  if (courseId < 0 || !tee || !basket) return {};
  // Every course of the table has its boards; an id it does not hold has none.
  const Course course = DataAccess::GetCourse(courseId);
  // The id of the course handed back is compared with the one asked for, so a different course or
  // one without holes gives no board.
  if (course.CourseId != courseId || course.Holes.empty()) return {};
  // Course 4 from the white tee to the blue basket reads the setting
  // leaderboard_course4_white_blue.
  return Settings::Get("leaderboard_course" + std::to_string(courseId) + "_" + tee + "_" + basket);
}

void HoleScoring::SubmitScore(const RoundData& round, GameServicesLink& services) {
  std::string id = LeaderboardId(round.CourseId, round.CurrentTeeLength, round.CurrentBasketLength);
  if (id.empty()) {
    LogManager::Write("HoleManager: no leaderboard for this course and lengths; the score is not posted.");
    return;
  }
  services.SubmitLeaderboardScore(id, round.RoundScore);
}

}  // namespace kestrin
