#pragma once
// The small numeric rules the game shares: distances, wind, prices, the experience curve, disc
// weights and wear. All fractional arithmetic is 32-bit float, as the stored files and the
// displayed numbers expect.
#include <string>

#include "platform/Math.h"

namespace kestrin {

class Utility {
 public:
  static float UnitsToDistance(float units) { return units * 2.4f; }
  // The whole number shown for a scene distance.
  static int DisplayDistance(float units);
  static int MagnitudeToMPH(float magnitude);
  // Price of an attribute point at `level`, 1..999 coins.
  static int AttributeToCost(int level);
  // Experience at which `level` is reached: 4 (L + 1)(L + 2).
  static int LevelToXP(int level);
  // The level for an experience total, 0..999; the exact inverse of LevelToXP.
  static int XPToLevel(int64_t xp);
  // a + b held within 0 .. INT64_MAX: coins and XP saturate instead of wrapping.
  static int64_t SaturatingAdd(int64_t a, int64_t b);
  // The stored mold type id of a midrange (records sit above the formulas and check it).
  static constexpr int MidrangeMoldType = 1;
  // 165..177 grams for a midrange, 165..174 for every other type; the same seed, the same weight.
  static float GetRandomDiscWeight(int moldType, int seed);
  // "+3", "E" or "-2".
  static std::string RoundScoreString(int throws, int par);

  // The condition after one throw's wear, clamped to 0..1 (DiscWear stores it).
  static float WornCondition(float condition, float wearModifier, float amount);

  // Hue in degrees, saturation and value 0..1, to RGB (60 degrees per sector).
  static vec3 HsvToRgb(float hue, float saturation, float value);
};

}  // namespace kestrin
