// The disc and mold orders: several keys, all descending, stable, hue with red last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "equipment/DiscSort.h"
#include "formulas/Utility.h"

namespace kestrin::testing {
namespace {

// A disc named by its tag, so an order reads as text.
DiscData D(std::string tag, std::string mold, int speed, float weight, float stability, float hue, int baseValue = 10,
           float valueModifier = 1) {
  DiscData d;
  d.Description = std::move(tag);
  d.MoldName = std::move(mold);
  d.Speed = speed;
  d.Weight = weight;
  d.PlasticStabilityModifier = stability;
  d.BaseColor = vec4(Utility::HsvToRgb(hue, 1, 1), 1);
  d.BaseValue = baseValue;
  d.PlasticValueModifier = valueModifier;
  return d;
}

std::string Order(const std::vector<DiscData>& discs) {
  std::string out;
  for (const DiscData& d : discs) out += d.Description;
  return out;
}

TEST(DiscSortTest, EachSortAppliesItsKeysInTurnAndKeepsTiesInPlace) {
  struct Case {
    DiscSort sort;
    std::vector<DiscData> discs;
    std::string expected;
  };
  const Case cases[] = {
      // Speed, then name (reverse), then stability, then hue; a and b tie on every key.
      {DiscSort::Speed,
       {D("a", "Crash", 3, 170, 1, 120), D("b", "Crash", 3, 172, 1, 120), D("c", "Fling", 12, 170, 1, 0),
        D("d", "Wing", 12, 170, 1, 0), D("e", "Wing", 12, 170, 1.2f, 0), D("f", "Wing", 12, 170, 1.2f, 200)},
       "fedcab"},
      // Weight, then name, stability, speed and hue.
      {DiscSort::Weight,
       {D("a", "Crash", 3, 170, 1, 0), D("b", "Crash", 3, 170, 1, 0), D("c", "Crash", 9, 170, 1, 0),
        D("d", "Crash", 3, 170, 1.3f, 0), D("e", "Wing", 3, 170, 1, 0), D("f", "Fling", 3, 175, 1, 0),
        D("g", "Crash", 9, 170, 1, 90)},
       "fedgcab"},
      // Hue only, descending, so pure red (hue 0) comes after everything, even a red just shy of 360.
      {DiscSort::Color,
       {D("r", "A", 1, 1, 1, 0), D("g", "A", 1, 1, 1, 120), D("m", "A", 1, 1, 1, 359), D("b", "A", 1, 1, 1, 240),
        D("s", "A", 1, 1, 1, 0), D("y", "A", 1, 1, 1, 60)},
       "mbgyrs"},
      // Value, then name, speed and weight.
      {DiscSort::Value,
       {D("a", "Crash", 3, 170, 1, 0, 8, 0.8f), D("b", "Crash", 3, 170, 1, 0, 14, 1.3f),
        D("c", "Ace", 3, 170, 1, 0, 14, 1.3f), D("d", "Crash", 9, 170, 1, 0, 14, 1.3f),
        D("e", "Crash", 9, 174, 1, 0, 14, 1.3f)},
       "edbca"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.sort));
    std::vector<DiscData> discs = c.discs;
    SortDiscs(discs, c.sort);
    EXPECT_EQ(Order(discs), c.expected);
    // Sorting again changes nothing: the order is settled.
    SortDiscs(discs, c.sort);
    EXPECT_EQ(Order(discs), c.expected);
  }
}

TEST(DiscSortTest, HueFollowsTheUsualColourWheel) {
  struct Case {
    vec4 colour;
    float hue;
  };
  const Case cases[] = {{{1, 0, 0, 1}, 0},           {{1, 1, 0, 1}, 60},     {{0, 1, 0, 1}, 120},
                        {{0, 0, 1, 1}, 240},         {{1, 0, 0.5f, 1}, 330}, {{0.5f, 0.5f, 0.5f, 1}, 0},
                        {{0.2f, 0.8f, 0.2f, 1}, 120}};
  for (const Case& c : cases)
    EXPECT_NEAR(Hue(c.colour), c.hue, 1e-3f) << c.colour.r << "," << c.colour.g << "," << c.colour.b;
}

TEST(DiscSortTest, CyclingGoesThroughAllFourAndBack) {
  DiscSort sort = DiscSort::Speed;
  const DiscSort expected[] = {DiscSort::Weight, DiscSort::Color, DiscSort::Value, DiscSort::Speed};
  for (DiscSort next : expected) EXPECT_EQ(sort = NextDiscSort(sort), next);
}

TEST(DiscSortTest, MoldsBySpeedOrByFade) {
  auto mold = [](std::string name, int speed, int fade) {
    MoldData m;
    m.MoldName = std::move(name);
    m.Speed = speed;
    m.Fade = fade;
    return m;
  };
  const std::vector<MoldData> molds = {mold("Vapor", 15, 4), mold("Crash", 3, 0), mold("Wing", 15, 2),
                                       mold("Ace", 9, 2), mold("Bolt", 9, 2)};
  struct Case {
    MoldSort sort;
    std::vector<std::string> expected;
  };
  const Case cases[] = {{MoldSort::Speed, {"Wing", "Vapor", "Bolt", "Ace", "Crash"}},
                        {MoldSort::Stability, {"Vapor", "Wing", "Bolt", "Ace", "Crash"}}};
  for (const Case& c : cases) {
    std::vector<MoldData> sorted = molds;
    SortMolds(sorted, c.sort);
    std::vector<std::string> names;
    for (const MoldData& m : sorted) names.push_back(m.MoldName);
    EXPECT_EQ(names, c.expected);
  }
}

}  // namespace
}  // namespace kestrin::testing
