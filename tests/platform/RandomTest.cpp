#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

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

// The batch form is how heights and grass read the noise: every value must be the one a single
// call gives, to the bit, whatever the count (full blocks and the remainder) and wherever the
// coordinates lie (negative, on the lattice, signed zero, far beyond the fast lanes' range).
TEST(Noise, ManyAtOnceGiveTheSameBitsAsOneAtATime) {
  struct Case {
    const char* name;
    float x0, dx, y0, dy;
  } cases[] = {
      {"heights-like", (1234.5f + 0.0f) * 0.0025f, 0.0025f * (512.0f / 513.0f), 44.25f, 0.0f},
      {"fine steps", 8765.25f * 0.4f, 0.4f * 0.998f, -0.75f, 0.013f},
      {"across zero", -3.3f, 0.37f, 2.9f, -0.41f},
      {"on the lattice", -6.0f, 1.0f, -0.0f, 1.0f},
      {"signed zero", -0.0f, 0.0f, -0.0f, 0.0f},
      {"near the lane limit", 1073741000.0f, 128.0f, -1073741000.0f, -128.0f},
      {"far out", 3.5e9f, 1.0e9f, -7.0e10f, 3.0e9f},
  };
  auto bits = [](float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (size_t count : {size_t{0}, size_t{1}, size_t{3}, size_t{4}, size_t{5}, size_t{7}, size_t{8}, size_t{9},
                         size_t{12}, size_t{15}, size_t{16}, size_t{17}, size_t{513}}) {
      std::vector<float> xs(count), ys(count), out(count, -1.0f);
      for (size_t i = 0; i < count; ++i) {
        xs[i] = c.x0 + c.dx * static_cast<float>(i);
        ys[i] = c.y0 + c.dy * static_cast<float>(i);
      }
      PerlinNoise(xs.data(), ys.data(), out.data(), count);
      for (size_t i = 0; i < count; ++i)
        ASSERT_EQ(bits(out[i]), bits(PerlinNoise(xs[i], ys[i]))) << "count " << count << ", item " << i;
    }
  }
  // One far lane in a block of ordinary ones.
  float xs[8] = {0.5f, 1.5f, 2.5f, 4.0e9f, 3.25f, 4.75f, 5.5f, 6.125f},
        ys[8] = {0.3f, 0.6f, 0.9f, 1.2f, 1.5f, 1.8f, 2.1f, 2.4f};
  float out[8];
  PerlinNoise(xs, ys, out, 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bits(out[i]), bits(PerlinNoise(xs[i], ys[i]))) << i;
}

// Rows over shared columns are how the heights read each layer: the same bits as one call at a
// time, row after row (a lattice row kept, then left), for every count and wherever the
// columns or the row lie (far out falls back to single calls).
TEST(Noise, RowsOverSharedColumnsGiveTheSameBitsAsOneAtATime) {
  struct Case {
    const char* name;
    float x0, dx, y0, dy;
  } cases[] = {
      {"heights-like", (1234.5f + 0.0f) * 0.0025f, 0.0025f * (512.0f / 513.0f), 44.25f, 0.0025f * 0.998f},
      {"fine steps", 8765.25f * 0.4f, 0.4f * 0.998f, -0.75f, 0.4f * 0.998f},
      {"across zero", -3.3f, 0.37f, 2.9f, -0.41f},
      {"on the lattice", -6.0f, 1.0f, -0.0f, 1.0f},
      {"signed zero", -0.0f, 0.0f, -0.0f, 0.0f},
      {"near the lane limit", 1073741000.0f, 128.0f, -1073741000.0f, -128.0f},
      {"far columns", 3.5e9f, 1.0e9f, 0.5f, 0.3f},
      {"far rows", 0.5f, 0.3f, -7.0e10f, 3.0e9f},
  };
  auto bits = [](float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (size_t count : {size_t{1}, size_t{7}, size_t{8}, size_t{9}, size_t{513}}) {
      std::vector<float> xs(count), out(count);
      for (size_t i = 0; i < count; ++i) xs[i] = c.x0 + c.dx * static_cast<float>(i);
      const PerlinNoiseColumns columns(xs.data(), count);
      ASSERT_EQ(columns.Count(), count);
      PerlinNoiseColumns::RowCache cache;
      for (int j = 0; j < 40; ++j) {
        const float y = c.y0 + c.dy * static_cast<float>(j);
        columns.Row(y, out.data(), cache);
        for (size_t i = 0; i < count; ++i)
          ASSERT_EQ(bits(out[i]), bits(PerlinNoise(xs[i], y))) << "count " << count << ", row " << j << ", item " << i;
      }
    }
  }
}

// A jump lands exactly where the same number of draws in order would, whatever the length.
TEST(RandomTest, AdvanceMatchesDrawingInOrder) {
  for (int32_t seed : {0, -7, 53235600, INT32_MIN}) {
    for (uint64_t n : {uint64_t{0}, uint64_t{1}, uint64_t{2}, uint64_t{3}, uint64_t{1021}, uint64_t{520200}}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", n " << n);
      Random walked(seed), jumped(seed);
      for (uint64_t i = 0; i < n; ++i) walked.NextUInt();
      jumped.Advance(n);
      for (int i = 0; i < 4; ++i) ASSERT_EQ(jumped.NextUInt(), walked.NextUInt());
      EXPECT_EQ(jumped.Next(0, 100), walked.Next(0, 100));
    }
  }
}

// Walking a state by hand (its draw, one step, two steps) gives the generator's own draws.
TEST(RandomTest, AStateWalkedByHandDrawsAsTheGenerator) {
  for (int32_t seed : {0, -7, 53235600, INT32_MIN}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Random r(seed);
    uint64_t s = r.State(), pairs = r.State();
    for (int i = 0; i < 1000; ++i) {
      ASSERT_EQ(Random::Output(s), r.NextUInt());
      s = Random::Step(s);
      ASSERT_EQ(r.State(), s);
      if (i % 2 == 1) {
        pairs = Random::StepTwice(pairs);
        ASSERT_EQ(pairs, s);
      }
    }
  }
}
