#include "formulas/Utility.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/Random.h"

namespace kestrin {

int Utility::DisplayDistance(float units) { return static_cast<int>(std::floor(UnitsToDistance(units))); }

int Utility::MagnitudeToMPH(float magnitude) { return static_cast<int>(std::floor(magnitude)); }

int Utility::AttributeToCost(int level) {
  // Beyond a million levels the result is clamped anyway; the product stays within 64 bits.
  int64_t l = std::clamp<int64_t>(level, -1000000, 1000000);
  return static_cast<int>(std::clamp<int64_t>(l * (l + 1) + 1, 1, 999));
}

int Utility::LevelToXP(int level) {
  // In 64 bits and clamped, so no level, however far out of range, overflows.
  // Beyond a million levels the result is clamped anyway; the product stays within 64 bits.
  int64_t l = std::clamp<int64_t>(level, -1000000, 1000000);
  return static_cast<int>(std::clamp<int64_t>((l * 4 + 12) * l + 8, INT32_MIN, INT32_MAX));
}

int64_t Utility::SaturatingAdd(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT64_MAX : 0;
  return std::max<int64_t>(sum, 0);
}

int Utility::XPToLevel(int64_t xp) {
  if (xp <= 0) return 0;
  // Level 999 begins far below a 32-bit total; anything above only needs to stay there.
  xp = std::min<int64_t>(xp, INT32_MAX);
  int64_t radicand = 16 * xp + 16;
  float root = std::sqrt(static_cast<float>(radicand));
  float level = std::floor((root - 4.0f) * 0.125f) - 1.0f;
  return static_cast<int>(std::clamp(level, 0.0f, 999.0f));
}

float Utility::GetRandomDiscWeight(int moldType, int seed) {
  Random random(seed);
  int upper = moldType == MidrangeMoldType ? 178 : 175;
  return static_cast<float>(random.Next(165, upper));
}

std::string Utility::RoundScoreString(int throws, int par) {
  int over = throws - par;
  if (over > 0) return "+" + std::to_string(over);
  if (over == 0) return "E";
  return std::to_string(over);
}

float Utility::WornCondition(float condition, float wearModifier, float amount) {
  return std::clamp(condition - wearModifier * amount, 0.0f, 1.0f);
}

vec3 Utility::HsvToRgb(float hue, float saturation, float value) {
  float h = std::fmod(hue, 360.0f);
  if (h < 0) h += 360.0f;
  float c = value * saturation;
  float sector = h / 60.0f;
  float x = c * (1.0f - std::fabs(std::fmod(sector, 2.0f) - 1.0f));
  float m = value - c;
  vec3 rgb;
  switch (static_cast<int>(sector)) {
    case 0:
      rgb = {c, x, 0};
      break;
    case 1:
      rgb = {x, c, 0};
      break;
    case 2:
      rgb = {0, c, x};
      break;
    case 3:
      rgb = {0, x, c};
      break;
    case 4:
      rgb = {x, 0, c};
      break;
    default:
      rgb = {c, 0, x};
      break;
  }
  return rgb + vec3(m);
}

}  // namespace kestrin
