#pragma once
// Naming and rewarding a finished hole against par 3, and posting a finished practice round
// to its leaderboard. The hole session calls these from its results states.
#include <string>

#include "holeplay/HoleResultTable.h"
#include "persistence/PlayRecords.h"
#include "progression/GameServicesLink.h"

namespace kestrin {

struct HoleReward {
  std::string Text;
  int XP = 0;
  int Coins = 0;
};

class HoleScoring {
 public:
  // The row of the hole results table for a throw count (every throw plus every water penalty).
  static const HoleResultRow& RowFor(int throws);
  // Text, XP and coins with the blue tee and basket bonus.
  static HoleReward RewardFor(int throws, int teeLength, int basketLength);
  // Scores the hole in hand: counts the result, checks the achievements (unless the player has
  // switched the services off), grants XP and coins. Returns the results text, or empty when
  // there is no hole result.
  static std::string BindCurrentHoleResultData();
  // The leaderboard of a course and its lengths: every course of the courses table, from the
  // white or blue tee to the white or blue basket; empty for every other combination.
  static std::string LeaderboardId(int courseId, int teeLength, int basketLength);
  // Posts the round's total throws through the services; a round with no leaderboard posts
  // nothing.
  static void SubmitScore(const RoundData& round, GameServicesLink& services);
};

}  // namespace kestrin
