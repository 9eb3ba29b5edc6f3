#pragma once
// Rounds, hole results, statistics, options and the player.
#include <cstdint>
#include <string>

#include "platform/Math.h"

namespace kestrin {

class RoundData {
 public:
  int RoundId = -1;  // -1: no round
  int CourseId = -1;
  int RoundStatus = -1;  // -1 none, 0 in progress, 1 completed
  int Length = 0;        // holes in the round; not stored (0 in quick play)
  int HoleThrows = 0;
  vec2 CurrentPosition{0, 0};  // x, z on the hole's ground plane
  int CurrentHoleNumber = 1;
  int CurrentBiomeTypeId = -1;
  int RoundScore = 999;
  int CurrentTeeLength = 1;     // TeeLength::White
  int CurrentBasketLength = 1;  // BasketLength::White
  // A round of a course from a code: the code's canonical text; empty for the fixed courses.
  std::string CourseCode;

  std::string ToString() const { return "[RoundData] - RoundId: " + std::to_string(RoundId); }
};

class HoleResult {
 public:
  int HoleResultId = 0;
  int RoundId = 0;
  int HoleNumber = 0;
  int Throws = 0;
};

class StatisticsData {
 public:
  std::string StatisticsName;
  std::string StatisticsValue;
};

class OptionData {
 public:
  std::string OptionName;
  std::string OptionValue;
};

class PlayerData {
 public:
  int PlayerId = -1;
  std::string Name = "New Player";
  int Power = 0;
  int Accuracy = 0;
  int Putting = 0;
  // 64 bits: a long career or a generous file never wraps round to a debt.
  int64_t XP = 0;
  int64_t Money = 0;
  int Handedness = 0;      // ThrowHand
  int PreferredThrow = 0;  // ThrowType

  int Level() const;
  std::string ToString() const { return "Player - " + Name; }
};

}  // namespace kestrin
