/*
 * Derives values from the fields of mold, disc and player records on each call, storing none of
 * them. A mold's lift and drag build on its normalized ratings, which place a rating within its
 * range: 0 at the minimum, 1 at the maximum.
 */
#include "persistence/Records.h"

#include <cmath>

#include "formulas/Utility.h"

namespace kestrin {

// Keeps the two separately declared midrange numbers equal; changing one alone stops the build.
static_assert(static_cast<int>(MoldType::Midrange) == Utility::MidrangeMoldType);

float MoldData::SpeedNormalized() const {
  return static_cast<float>(Speed - speedMin) / static_cast<float>(speedMax - speedMin);
}
float MoldData::GlideNormalized() const {
  return static_cast<float>(Glide - glideMin) / static_cast<float>(glideMax - glideMin);
}
float MoldData::TurnNormalized() const {
  return static_cast<float>(Turn - turnMin) / static_cast<float>(turnMax - turnMin);
}
float MoldData::FadeNormalized() const {
  return static_cast<float>(Fade - fadeMin) / static_cast<float>(fadeMax - fadeMin);
}
float MoldData::Lift() const { return GlideNormalized() * -0.0005f + 0.003f; }
// Higher glide and speed both lower drag: 0.002 when both are 0, 0.0001 when both are 1.
float MoldData::Drag() const { return GlideNormalized() * -0.0007f + 0.002f + SpeedNormalized() * -0.0012f; }

int DiscData::Value() const {
  // The product is a 32-bit float: 1.3f * 10 rounds to exactly 13.
  float product = PlasticValueModifier * static_cast<float>(BaseValue);
  // Fractions are dropped, not rounded: 0.8 * 12 = 9.6 gives 9.
  return static_cast<int>(std::floor(product));
}

std::string DiscData::ToString() const {
  return std::to_string(static_cast<int>(Weight)) + "g " + ManufacturerName + " " + PlasticType + " " + MoldName;
}

int PlayerData::Level() const { return Utility::XPToLevel(XP); }

}  // namespace kestrin
