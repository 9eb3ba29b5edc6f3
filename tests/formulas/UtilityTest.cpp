/*
 * Pins the game's small formulas: experience and levels, attribute prices, disc wear, displayed
 * distances and scores, disc weights and hue conversion. Each function is called with plain values
 * and needs no World or fixture, so the tests can run in any order. Most tables sit on the points
 * where rounding or a limit changes the answer.
 */
#include <gtest/gtest.h>

#include <set>

#include "formulas/Utility.h"

namespace kestrin {
namespace {

TEST(UtilityTest, XPToLevelIsTheExactInverseOfLevelToXP) {
  // Trying each threshold and the value just below it catches an inverse that is off by one: 24
  // must give level 1 and 23 level 0. The loop ends at 998 because the level is capped at 999.
  for (int level = 1; level <= 998; ++level) {
    int xp = Utility::LevelToXP(level);
    ASSERT_EQ(Utility::XPToLevel(xp), level) << "xp " << xp;
    ASSERT_EQ(Utility::XPToLevel(xp - 1), level - 1) << "xp " << xp - 1;
  }
}

TEST(UtilityTest, ExperienceCurvePoints) {
  struct Case {
    int xp, level;
  };
  // The thresholds fit 4 x (level + 1) x (level + 2): level 10 needs 4 x 11 x 12 = 528. Negative
  // experience counts as level 0.
  for (Case c : {Case{0, 0},
                 {23, 0},
                 {24, 1},
                 {47, 1},
                 {48, 2},
                 {80, 3},
                 {528, 10},
                 {1848, 20},
                 {3968, 30},
                 {-5, 0},
                 {2000000000, 999}})
    EXPECT_EQ(Utility::XPToLevel(c.xp), c.level) << "xp " << c.xp;
  struct Reach {
    int level, xp;
  };
  for (Reach r : {Reach{1, 24}, {2, 48}, {5, 168}, {12, 728}, {15, 1088}, {25, 2808}})
    EXPECT_EQ(Utility::LevelToXP(r.level), r.xp) << "level " << r.level;
}

TEST(UtilityTest, AttributePrices) {
  struct Case {
    int level, cost;
  };
  // Prices fit level x level + level + 1 up to a cap of 999: level 31 costs 961 + 31 + 1 = 993,
  // while 32 would come to 1057 and is cut.
  for (Case c : {Case{0, 1}, {1, 3}, {2, 7}, {3, 13}, {10, 111}, {20, 421}, {31, 993}, {32, 999}, {1000, 999}})
    EXPECT_EQ(Utility::AttributeToCost(c.level), c.cost) << "level " << c.level;
}

TEST(UtilityTest, WearBreaksDiscsAfterAFixedNumberOfThrows) {
  // The float sum of 100 wear steps of 0.01 leaves about 7e-7, so a Base disc needs a 101st
  // throw; Mid and Premium break at the 167th and 250th.
  struct Case {
    float wear;
    int throws;
  };
  for (Case c : {Case{1.0f, 101}, {0.6f, 167}, {0.4f, 250}}) {
    float condition = 1.0f;
    int throws = 0;
    // The limit of 1000 ends the loop even if wear stopped lowering the condition.
    while (condition > 0.0f && throws < 1000) {
      condition = Utility::WornCondition(condition, c.wear, 0.01f);
      ++throws;
    }
    EXPECT_EQ(throws, c.throws) << "wear " << c.wear;
  }
  // A step larger than what is left ends at exactly 0, not at -0.005, and a negative wear must not
  // lift the condition above 1.
  EXPECT_EQ(Utility::WornCondition(0.005f, 1.0f, 0.01f), 0.0f);
  EXPECT_EQ(Utility::WornCondition(0.0f, 1.0f, 0.01f), 0.0f);
  EXPECT_EQ(Utility::WornCondition(1.0f, -1.0f, 0.01f), 1.0f);
}

TEST(UtilityTest, DisplayDistanceUsesFloatProducts) {
  // k / 2.4f times 2.4f rounds back up to k in float; in double it floors to k - 1.
  for (int k : {1, 2, 5, 8, 100, 333}) EXPECT_EQ(Utility::DisplayDistance(k / 2.4f), k) << k;
  EXPECT_EQ(Utility::DisplayDistance(0.0f), 0);
  EXPECT_EQ(Utility::DisplayDistance(10.0f), 24);
  // The fraction is dropped, not rounded.
  EXPECT_EQ(Utility::MagnitudeToMPH(3.99f), 3);
}

TEST(UtilityTest, RoundScoreText) {
  EXPECT_EQ(Utility::RoundScoreString(57, 54), "+3");
  EXPECT_EQ(Utility::RoundScoreString(54, 54), "E");
  EXPECT_EQ(Utility::RoundScoreString(52, 54), "-2");
}

TEST(UtilityTest, DiscWeightsStayInTheirRangeAndRepeatPerSeed) {
  std::set<float> midrange, other;
  for (int seed = 0; seed < 2000; ++seed) {
    float m = Utility::GetRandomDiscWeight(1, seed);
    float d = Utility::GetRandomDiscWeight(3, seed);
    ASSERT_EQ(m, Utility::GetRandomDiscWeight(1, seed));
    midrange.insert(m);
    other.insert(d);
  }
  EXPECT_EQ(*midrange.begin(), 165.0f);
  EXPECT_EQ(*midrange.rbegin(), 177.0f);
  // 165 to 177 has 13 whole values and 165 to 174 has 10, so the set sizes show that no value in
  // between goes missing over 2000 seeds.
  EXPECT_EQ(midrange.size(), 13u);
  EXPECT_EQ(*other.begin(), 165.0f);
  EXPECT_EQ(*other.rbegin(), 174.0f);
  EXPECT_EQ(other.size(), 10u);
}

TEST(UtilityTest, HueSectors) {
  struct Case {
    float hue;
    vec3 rgb;
  };
  // Within a sector one channel moves linearly: hue 30 gives green 30 / 60 = 0.5, and 359.9 leaves
  // blue at 0.1 / 60, just before the wrap to red.
  for (Case c : {Case{0, {1, 0, 0}},
                 {60, {1, 1, 0}},
                 {120, {0, 1, 0}},
                 {180, {0, 1, 1}},
                 {240, {0, 0, 1}},
                 {300, {1, 0, 1}},
                 {30, {1, 0.5f, 0}},
                 {359.9f, {1, 0, 0.00166667f}}}) {
    vec3 rgb = Utility::HsvToRgb(c.hue, 1, 1);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(rgb[i], c.rgb[i], 1e-4f) << "hue " << c.hue << " channel " << i;
  }
}

}  // namespace
}  // namespace kestrin
