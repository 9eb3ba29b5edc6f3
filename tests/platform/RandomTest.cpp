#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/Noise.h"
#include "platform/Random.h"

using namespace kestrin;

// Golden values: a seed must give the same hole on every compiler and standard library.
TEST(Random, GoldenSequence) {
  Random r(53235600);
  EXPECT_EQ(r.Next(0, 100), 22);
  EXPECT_EQ(r.Next(-10, 10), 2);
  EXPECT_DOUBLE_EQ(r.NextDouble(), 0.24103738535019903);
  Random zero(0);
  EXPECT_EQ(zero.NextUInt(), 1092706980u);
}

TEST(Random, RangesAndDegenerateBounds) {
  Random r(7);
  bool sawMin = false, sawTop = false;
  for (int i = 0; i < 20000; ++i) {
    int n = r.Next(1, 6);
    ASSERT_GE(n, 1);
    ASSERT_LT(n, 6);
    sawMin |= n == 1;
    sawTop |= n == 5;
    double d = r.NextDouble();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
  }
  EXPECT_TRUE(sawMin && sawTop);
  EXPECT_EQ(r.Next(5, 5), 5);
  EXPECT_EQ(r.Next(9, 3), 9);
  int wide = r.Next(INT32_MIN, INT32_MAX);
  EXPECT_GE(wide, INT32_MIN);
}

TEST(Random, SameSeedSameSequenceAndSharedGenerator) {
  Random a(-1200000000), b(-1200000000);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.NextUInt(), b.NextUInt());
  Random::Shared().Reseed(0);
  double first = Random::Shared().NextDouble();
  Random::Shared().Reseed(0);
  EXPECT_EQ(Random::Shared().NextDouble(), first);
}

TEST(TextHash, FixedValuesAndWrapAround) {
  EXPECT_EQ(TextHash(""), static_cast<int32_t>(2166136261u));
  EXPECT_EQ(TextHash("Trees"), -1109437710);
  EXPECT_EQ(TextHash("Detail"), 876901300);
  // Hole seeds reach 1.2e9: seed + hash wraps like two's-complement hardware would.
  EXPECT_EQ(WrapAdd(1200000000, 1200000000), static_cast<int32_t>(2400000000u));
  EXPECT_EQ(WrapAdd(INT32_MAX, 1), INT32_MIN);
  EXPECT_EQ(WrapAdd(-5, 3), -2);
}

TEST(Noise, GoldenValuesAndRange) {
  EXPECT_FLOAT_EQ(PerlinNoise(0, 0), 0.5f);                    // lattice points are zero crossings
  EXPECT_FLOAT_EQ(PerlinNoise(0.5f, 0.25f), 0.336181640625f);  // checked by hand from the lattice
  EXPECT_FLOAT_EQ(PerlinNoise(1234.567f, 89.01f), PerlinNoise(1234.567f, 89.01f));
  float lo = 1, hi = 0;
  for (int i = 0; i < 200; ++i)
    for (int j = 0; j < 200; ++j) {
      float v = PerlinNoise(i * 0.173f - 17.0f, j * 0.131f + 1e5f);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  EXPECT_GE(lo, 0.0f);
  EXPECT_LE(hi, 1.0f);
  EXPECT_LT(lo, 0.25f);
  EXPECT_GT(hi, 0.75f);
}
