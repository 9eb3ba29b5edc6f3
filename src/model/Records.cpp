#include "model/Records.h"

#include <cmath>
#include <cstdint>

#include "formulas/Utility.h"

namespace kestrin {

static_assert(static_cast<int>(MoldType::Midrange) == Utility::MidrangeMoldType);

namespace {
// In double, so no stored integer (however far out of range) can overflow the difference.
float Normalized(int value, int low, int high) {
  return static_cast<float>((static_cast<double>(value) - low) / (static_cast<double>(high) - low));
}
}  // namespace

float MoldData::SpeedNormalized() const { return Normalized(Speed, speedMin, speedMax); }
float MoldData::GlideNormalized() const { return Normalized(Glide, glideMin, glideMax); }
float MoldData::TurnNormalized() const { return Normalized(Turn, turnMin, turnMax); }
float MoldData::FadeNormalized() const { return Normalized(Fade, fadeMin, fadeMax); }
float MoldData::Lift() const { return GlideNormalized() * -0.0005f + 0.003f; }
float MoldData::Drag() const { return GlideNormalized() * -0.0007f + 0.002f + SpeedNormalized() * -0.0012f; }

int DiscData::Value() const {
  // The product is a 32-bit float: 1.3f * 10 rounds to exactly 13.
  float product = std::floor(PlasticValueModifier * static_cast<float>(BaseValue));
  // A stored value far out of range must not overflow the conversion.
  if (!(product > -2147483648.0f)) return product != product ? 0 : INT32_MIN;
  if (product >= 2147483648.0f) return INT32_MAX;
  return static_cast<int>(product);
}

std::string DiscData::ToString() const {
  return std::to_string(static_cast<int>(Weight)) + "g " + ManufacturerName + " " + PlasticType + " " + MoldName;
}

int PlayerData::Level() const { return Utility::XPToLevel(XP); }

}  // namespace kestrin
