// The record formulas for any stored integer, however far out of range: finite, no overflow.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "formulas/Utility.h"
#include "persistence/Records.h"

namespace kestrin {
namespace {

TEST(RecordBounds, FlightNumbersNormalizeForEveryStoredInteger) {
  struct Case {
    int value;
    float normalizedSpeed;  // (value - 1) / 14
  };
  // Speed 8 gives (8 - 1) / 14 = 0.5. The extremes subtract 1.0, a double, because INT_MIN - 1 in
  // int arithmetic would overflow.
  const Case cases[] = {
      {1, 0.0f}, {15, 1.0f}, {8, 0.5f}, {INT_MIN, (INT_MIN - 1.0) / 14}, {INT_MAX, (INT_MAX - 1.0) / 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    MoldData m;
    m.Speed = m.Glide = m.Turn = m.Fade = c.value;
    EXPECT_FLOAT_EQ(m.SpeedNormalized(), c.normalizedSpeed);
    for (float v : {m.GlideNormalized(), m.TurnNormalized(), m.FadeNormalized(), m.Lift(), m.Drag()})
      EXPECT_TRUE(std::isfinite(v)) << v;
  }
  MoldData m;
  // Ends of the ranges: glide 7 and fade 5 map to 1, turn -5 maps to 0.
  m.Glide = 7, m.Turn = -5, m.Fade = 5;
  EXPECT_FLOAT_EQ(m.GlideNormalized(), 1.0f);
  EXPECT_FLOAT_EQ(m.TurnNormalized(), 0.0f);
  EXPECT_FLOAT_EQ(m.FadeNormalized(), 1.0f);
}

TEST(RecordBounds, ValueAndExperienceClampInsteadOfOverflowing) {
  DiscData d;
  d.PlasticValueModifier = 1.3f;
  d.BaseValue = 10;
  EXPECT_EQ(d.Value(), 13);
  // INT_MAX * 1.3 does not fit an int, and converting such a float directly is undefined, so the
  // result must saturate.
  d.BaseValue = INT_MAX;
  EXPECT_EQ(d.Value(), INT_MAX);
  d.BaseValue = INT_MIN;
  EXPECT_EQ(d.Value(), INT_MIN);
  d.PlasticValueModifier = NAN;
  EXPECT_EQ(d.Value(), 0);

  EXPECT_EQ(Utility::LevelToXP(0), 8);
  // Both values fit 4 * (level + 1) * (level + 2): 8 for level 0 and 4,004,000 for level 999.
  EXPECT_EQ(Utility::LevelToXP(999), 4 * 1000 * 1001);
  EXPECT_EQ(Utility::LevelToXP(INT_MAX), INT_MAX);
  EXPECT_EQ(Utility::LevelToXP(INT_MIN), INT_MAX);  // a square: large and positive
  // Solving that formula for INT_MAX gives a level above 23,000, so 999 is a cap.
  EXPECT_EQ(Utility::XPToLevel(Utility::LevelToXP(INT_MAX)), 999);
}

}  // namespace
}  // namespace kestrin
