/*
 * Checks terrain data against values worked out by hand or by a second implementation: sampled
 * heights, normals and steepness, the shape checks on layers, and the version stamps. Most tests
 * build a bare TerrainData and need no scene. The collider test instead puts a Terrain in the
 * World and looks at it through Physics raycasts. A resolution or a set of prototypes has to be
 * set before the samples that go with it, because the setters throw when the sizes disagree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Terrain.h"
#include "platform/World.h"

using namespace kestrin;

// The World is one shared instance, so it is emptied on both sides of a test; objects left by one
// test would otherwise be hit by another's raycasts.
class TerrainTest : public ::testing::Test {
 protected:
  void SetUp() override { World::Get().Reset(); }
  void TearDown() override { World::Get().Reset(); }

  // A ramp rising along x: height 0 at x = 0 to `top` units at x = size.
  static void Ramp(TerrainData& d, float top01) {
    // Resolution comes first because SetHeights takes exactly resolution squared samples. With 33
    // samples over 32 units, neighbours lie 1 unit apart.
    d.SetHeightmapResolution(33);
    d.SetSize(vec3(32, 100, 32));
    std::vector<float> h(33 * 33);
    // Samples are stored row by row along x, and top01 is a fraction of the 100 unit height: 0.32
    // gives 32 units at the far edge, 0 gives flat ground.
    for (int z = 0; z < 33; ++z)
      for (int x = 0; x < 33; ++x) h[z * 33 + x] = top01 * static_cast<float>(x) / 32.0f;
    d.SetHeights(h);
  }
};

TEST_F(TerrainTest, InterpolatedHeightNormalAndSteepnessOfARamp) {
  TerrainData d;
  Ramp(d, 0.32f);  // rises 32 units over 32: 45 degrees
  // Position 0.5 of 32 cells falls on sample 16, which is 16 units high. The second coordinate has
  // no effect because the ramp does not change along z.
  EXPECT_NEAR(d.InterpolatedHeight(0.5f, 0.3f), 16.0f, 1e-4f);
  // 0.515625 * 32 = 16.5, so the answer must be halfway between samples 16 and 17.
  EXPECT_NEAR(d.InterpolatedHeight(0.515625f, 0.9f), 16.5f, 1e-4f);  // between samples
  EXPECT_NEAR(d.InterpolatedHeight(1.4f, 0.5f), 32.0f, 1e-4f);       // clamped at the edge
  // The slope is 1 along x and 0 along z, so the normal is (-1, 1, 0) divided by the square root
  // of 2, leaning back against the rise.
  vec3 n = d.InterpolatedNormal(0.5f, 0.5f);
  EXPECT_NEAR(n.x, -std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(n.y, std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(n.z, 0.0f, 1e-5f);
  EXPECT_NEAR(d.Steepness(0.5f, 0.5f), 45.0f, 1e-2f);
  EXPECT_NEAR(d.Steepness(0.0f, 0.0f), 45.0f, 1e-2f);  // one-sided at the border
  TerrainData flat;
  Ramp(flat, 0);
  // Compared exactly, not within a tolerance: flat ground must not pick up a tiny angle from
  // rounding.
  EXPECT_EQ(flat.Steepness(0.3f, 0.7f), 0.0f);
}

// The surface normal by its definition: each sample's normal from the slopes to its neighbours
// (one-sided at the border), normalised; between samples the four around are blended and the
// blend normalised. A row of them at once must give these very bits.
TEST_F(TerrainTest, InterpolatedNormalsFollowTheirDefinitionToTheBitOneOrARowAtATime) {
  TerrainData d;
  const int n = 17;
  d.SetHeightmapResolution(n);
  // Sixteen cells make steps of 40/16 = 2.5 units along x and 24/16 = 1.5 along z. Because they
  // differ, swapping the axes would change the result.
  d.SetSize(vec3(40, 30, 24));
  std::vector<float> h(n * n);
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x)
      h[z * n + x] = 0.5f + 0.3f * std::sin(0.7f * static_cast<float>(x)) * std::cos(0.45f * static_cast<float>(z));
  // The wave stays between 0.2 and 0.8, so nothing else is clamped or as sharp. A central
  // difference skips its own sample, so the spike tilts its neighbours' normals and not its own.
  h[5 * n + 9] = 1.0f;  // a spike
  d.SetHeights(h);
  // Heights are read back from the terrain instead of from h, so the expected normals start from
  // the values it really holds.
  auto at = [&](int x, int z) { return d.Height01(x, z); };
  auto sampleNormal = [&](int x, int z) {
    // At a border one neighbour collapses onto the sample itself: x = 0 gives x0 = 0 and x1 = 1, a
    // run of one step. Inside the map the run is two steps, 5 units along x.
    int x0 = std::max(x - 1, 0), x1 = std::min(x + 1, n - 1), z0 = std::max(z - 1, 0), z1 = std::min(z + 1, n - 1);
    float stepX = 40.0f / static_cast<float>(n - 1), stepZ = 24.0f / static_cast<float>(n - 1);
    // The order of these float operations is part of the definition. Dividing first, or scaling
    // each height before subtracting, could change the last bit and fail the comparison.
    float dhdx = (at(x1, z) - at(x0, z)) * 30.0f / (static_cast<float>(x1 - x0) * stepX);
    float dhdz = (at(x, z1) - at(x, z0)) * 30.0f / (static_cast<float>(z1 - z0) * stepZ);
    return Normalize(vec3(-dhdx, 1.0f, -dhdz));
  };
  auto expected = [&](float nx, float nz) {
    // Must come before locate: clamp lets a NaN through, and converting it to int is undefined.
    if (std::isnan(nx) || std::isnan(nz)) return Vec3::Up;
    auto locate = [&](float v, int& cell, float& frac) {
      float f = std::clamp(v, 0.0f, 1.0f) * static_cast<float>(n - 1);
      // The cell stops at n - 2 so that cell + 1 is still a sample. For v = 1, f is 16, the cell
      // is 15 and frac is 1, which lands on the last sample.
      cell = std::min(static_cast<int>(f), n - 2);
      frac = f - static_cast<float>(cell);
    };
    int x, z;
    float fx, fz;
    locate(nx, x, fx);
    locate(nz, z, fz);
    vec3 a = sampleNormal(x, z), b = sampleNormal(x + 1, z), c = sampleNormal(x, z + 1), e = sampleNormal(x + 1, z + 1);
    // Blended along x first and then along z; the other order is equal on paper but may round
    // differently.
    vec3 top = a + (b - a) * fx, bottom = c + (e - c) * fx;
    vec3 r = Normalize(top + (bottom - top) * fz);
    // Opposing normals could cancel out in the blend, and a zero result is replaced by straight
    // up.
    return r == Vec3::Zero ? Vec3::Up : r;
  };
  // Compares bytes, so 0.0 and -0.0 count as different, which == would not notice.
  auto same = [](vec3 a, vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Covers both sides of the range, the borders, exact samples (1/16, 5/16, 8/16), points between
  // samples, and NaN. Together with nz = 5/16, the 0.5 entry hits sample (8, 5), whose x slope
  // takes in the spike at 9.
  const std::vector<float> row = {-0.5f, 0.0f, 0.03f, 1.0f / 16.0f, 0.3125f, 0.5f, 0.61f, 0.99f, 1.0f, 1.7f, nan};
  for (float nz : {0.0f, 0.2f, 5.0f / 16.0f, 0.77f, 1.0f, -2.0f, nan}) {
    std::vector<vec3> got(row.size());
    d.InterpolatedNormals(row.data(), nz, row.size(), got.data());
    for (size_t i = 0; i < row.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << row[i] << ", " << nz);
      EXPECT_TRUE(same(got[i], expected(row[i], nz)));
      EXPECT_TRUE(same(d.InterpolatedNormal(row[i], nz), expected(row[i], nz)));
    }
  }
  // Their upward parts, a row and a block of rows at a time: rows in any order (a sample row
  // shared, left and come back to), with and without a NaN among the columns.
  auto bits = [](float f) {
    // Comparing the integer form of the bits keeps the sign of zero significant and prints a
    // readable difference on failure.
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
  };
  // Drops the last entry, the NaN, so that a whole row of ordinary columns is tested too.
  const std::vector<float> plainRow(row.begin(), row.end() - 1);
  // 0.2 and 0.21 become 3.2 and 3.36, both between sample rows 3 and 4. The final 0.2 returns
  // there after other rows, so anything kept from the earlier visit must still be right.
  const std::vector<float> zs = {0.0f, 0.2f, 0.21f, 5.0f / 16.0f, 0.77f, 0.1f, 1.0f, -2.0f, 0.2f};
  for (const std::vector<float>* columns : {&row, &plainRow}) {
    const size_t count = columns->size();
    // One row of results follows another: row j of zs starts at j * count.
    std::vector<float> block(zs.size() * count), one(count);
    d.InterpolatedUpRows(columns->data(), count, zs.data(), zs.size(), block.data());
    for (size_t j = 0; j < zs.size(); ++j) {
      d.InterpolatedUps(columns->data(), zs[j], count, one.data());
      for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(::testing::Message() << (*columns)[i] << ", " << zs[j]);
        const float want = expected((*columns)[i], zs[j]).y;
        EXPECT_EQ(bits(block[j * count + i]), bits(want));
        EXPECT_EQ(bits(one[i]), bits(want));
      }
    }
  }
  // New heights make new normals.
  h.assign(n * n, 0.25f);
  // The earlier queries ran on the old heights, so any normals kept from them would show up in the
  // next check.
  d.SetHeights(h);
  // The match is bit for bit even though flat slopes are negated to -0.0: the blend adds +0.0 to
  // them, which gives the +0.0 of Up.
  EXPECT_TRUE(same(d.InterpolatedNormal(0.4f, 0.6f), Vec3::Up));
}

TEST_F(TerrainTest, HeightsAreClampedAndABlockMustFit) {
  TerrainData d;
  d.SetHeightmapResolution(4);
  d.SetHeights(std::vector<float>{-1, 0.5f, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(d.Height01(0, 0), 0.0f);
  EXPECT_EQ(d.Height01(2, 0), 1.0f);
  EXPECT_EQ(d.Height01(9, -3), d.Height01(3, 0));  // indices clamp to the map
  // Four values suit a 2 by 2 block, so it is the position that is refused: from 3 the block would
  // reach index 4, past the last index 3.
  EXPECT_THROW(d.SetHeights(3, 3, std::vector<float>(4), 2, 2), Error);
  EXPECT_THROW(d.SetHeights(std::vector<float>(3)), Error);
  // A whole new map at once: its resolution, clamped samples, fresh normals.
  d.SetAllHeights(3, std::vector<float>{0, 0, 0, 0, 0, 0, 2, 2, 2});
  EXPECT_EQ(d.Resolution(), 3);
  EXPECT_EQ(d.Height01(1, 2), 1.0f);
  // Only the row z = 2 is raised, so the middle sample has a slope along z and its normal can no
  // longer point straight up.
  EXPECT_LT(d.InterpolatedNormal(0.5f, 0.5f).y, 1.0f);
  EXPECT_THROW(d.SetAllHeights(4, std::vector<float>(15)), Error);
  // One sample is the right count for resolution 1, so the resolution itself is refused: there is
  // no neighbour to take a slope from.
  EXPECT_THROW(d.SetAllHeights(1, std::vector<float>(1)), Error);
}

TEST_F(TerrainTest, LayersMustMatchTheirResolution) {
  TerrainData d;
  d.SetSplatPrototypes(std::vector<SplatPrototype>(4));
  d.SetAlphamapResolution(8);
  // Four prototypes at resolution 8 need 8 * 8 * 4 = 256 weights, and three layers' worth is only
  // 192.
  EXPECT_THROW(d.SetAlphamaps(std::vector<float>(8 * 8 * 3)), Error);
  std::vector<float> w(8 * 8 * 4, 0);
  // The layer runs fastest, then x, then z, so this sets layer 3 at x = 5, z = 2. Reading (2, 5)
  // afterwards must give 0, which shows the axes are not swapped.
  w[(2 * 8 + 5) * 4 + 3] = 1;
  d.SetAlphamaps(w);
  EXPECT_EQ(d.Alpha(5, 2, 3), 1.0f);
  EXPECT_EQ(d.Alpha(2, 5, 3), 0.0f);
  d.SetDetailPrototypes(std::vector<DetailPrototype>(3));
  d.SetDetailResolution(8, 8);
  // The layer has the right 64 counts, but with three kinds the last valid index is 2.
  EXPECT_THROW(d.SetDetailLayer(3, std::vector<int32_t>(64)), Error);
  EXPECT_THROW(d.SetDetailLayer(0, std::vector<int32_t>(10)), Error);
  // Every kind at once: a wrong count of layers or a layer of the wrong size changes nothing.
  std::vector<std::vector<int32_t>> grass(3, std::vector<int32_t>(4 * 4, 0));
  grass[2][1 * 4 + 3] = 5;
  const uint64_t before = d.DetailVersion();
  EXPECT_THROW(d.SetDetailMaps(4, 2, std::vector<std::vector<int32_t>>(2, std::vector<int32_t>(16))), Error);
  // The bad layer is the last one, so storing layers while checking them would already have
  // changed the first two. The resolution and version below must stay as they were.
  EXPECT_THROW(d.SetDetailMaps(4, 2, {grass[0], grass[1], std::vector<int32_t>(15)}), Error);
  EXPECT_EQ(d.DetailResolution(), 8);
  EXPECT_EQ(d.DetailVersion(), before);
  d.SetDetailMaps(4, 2, grass);
  EXPECT_EQ(d.DetailResolution(), 4);
  EXPECT_EQ(d.Detail.ResolutionPerPatch, 2);
  EXPECT_EQ(d.DetailLayer(2)[1 * 4 + 3], 5);
  EXPECT_NE(d.DetailVersion(), before);
}

// New kinds or a new resolution read as zeros everywhere; counts set after that start from
// zeros for the other kinds, and a swap hands the caller buffers back.
TEST_F(TerrainTest, ClearedGrassReadsAsZerosUntilCountsAreSetAgain) {
  TerrainData d;
  d.SetDetailPrototypes(std::vector<DetailPrototype>(2));
  d.SetDetailResolution(4, 2);
  // Filled with sevens so that any count surviving the change of kinds is visible.
  d.SetDetailMaps(4, 2, std::vector<std::vector<int32_t>>(2, std::vector<int32_t>(16, 7)));
  d.SetDetailPrototypes(std::vector<DetailPrototype>(3));
  for (int k = 0; k < 3; ++k) EXPECT_EQ(d.DetailLayer(k), std::vector<int32_t>(16, 0)) << "kind " << k;
  EXPECT_THROW(d.DetailLayer(3), std::out_of_range);
  EXPECT_THROW(d.DetailLayer(-1), std::out_of_range);
  // Setting one kind must not bring back old counts for the other two, which were never set since
  // the clearing.
  d.SetDetailLayer(1, std::vector<int32_t>(16, 1));
  EXPECT_EQ(d.DetailLayer(0), std::vector<int32_t>(16, 0));
  EXPECT_EQ(d.DetailLayer(1), std::vector<int32_t>(16, 1));
  EXPECT_EQ(d.DetailLayer(2), std::vector<int32_t>(16, 0));
  std::vector<std::vector<int32_t>> mine(3, std::vector<int32_t>(16, 2));
  // The argument is both input and output: the twos go into the terrain, and mine comes back with
  // the layers it held, so kind 1 returns its ones.
  d.SwapDetailMaps(4, 2, mine);
  EXPECT_EQ(d.DetailLayer(2), std::vector<int32_t>(16, 2));
  ASSERT_EQ(mine.size(), 3u);
  EXPECT_EQ(mine[1], std::vector<int32_t>(16, 1));  // the buffers that were set before
  d.SetDetailResolution(2, 1);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(d.DetailLayer(k), std::vector<int32_t>(4, 0)) << "kind " << k;
}

TEST_F(TerrainTest, TheColliderTakesNewHeightsOnlyWhenReEnabled) {
  SceneObject* o = World::Get().CreateObject("Terrain");
  Terrain* t = o->AddComponent<Terrain>();
  Ramp(t->Data, 0);  // flat at 0
  // Enabling builds the collider from the heights of this moment, the first of the two builds
  // counted at the end.
  t->SetColliderEnabled(true);
  Physics::SyncTransforms();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(vec3(16, 50, 16), Vec3::Down, hit));
  EXPECT_NEAR(hit.Point.y, 0.0f, 1e-3f);
  Ramp(t->Data, 0.32f);
  ASSERT_TRUE(Physics::Raycast(vec3(16, 50, 16), Vec3::Down, hit));
  EXPECT_NEAR(hit.Point.y, 0.0f, 1e-3f);  // still the old heights
  // The ray must now miss altogether, so the later hit can only come from the collider made by
  // enabling again.
  t->SetColliderEnabled(false);
  EXPECT_FALSE(Physics::Raycast(vec3(16, 50, 16), Vec3::Down, hit));
  t->SetColliderEnabled(true);
  ASSERT_TRUE(Physics::Raycast(vec3(16, 50, 16), Vec3::Down, hit));
  EXPECT_NEAR(hit.Point.y, 16.0f, 1e-2f);
  EXPECT_NEAR(t->SampleHeight(vec3(16, 0, 16)), 16.0f, 1e-4f);
  // One build for each enabling. Neither the new heights nor the disabling adds one.
  EXPECT_EQ(t->ColliderBuilds(), 2);
}

namespace {
// The four part versions of a terrain, in the order heights, ground layers, grass, trees.
std::array<uint64_t, 4> Parts(const TerrainData& d) {
  return {d.HeightsVersion(), d.AlphamapsVersion(), d.DetailVersion(), d.TreesVersion()};
}
}  // namespace

TEST_F(TerrainTest, EveryChangeStampsItsOwnPartAndTheWholeOnly) {
  struct Case {
    const char* name;
    int part;  // index into Parts()
    std::function<void(TerrainData&)> change;
  } cases[] = {
      {"resolution", 0, [](TerrainData& d) { d.SetHeightmapResolution(17); }},
      {"all heights", 0, [](TerrainData& d) { d.SetHeights(std::vector<float>(33 * 33, 0.25f)); }},
      {"a new height map", 0, [](TerrainData& d) { d.SetAllHeights(5, std::vector<float>(25, 0.25f)); }},
      {"one height", 0, [](TerrainData& d) { d.SetHeights(9, 10, {0.5f}, 1, 1); }},
      {"size", 0, [](TerrainData& d) { d.SetSize(vec3(64, 10, 64)); }},
      {"layer prototypes", 1, [](TerrainData& d) { d.SetSplatPrototypes(std::vector<SplatPrototype>(2)); }},
      {"alpha resolution", 1, [](TerrainData& d) { d.SetAlphamapResolution(4); }},
      {"alpha maps", 1, [](TerrainData& d) { d.SetAlphamaps(std::vector<float>(2 * 2 * 4, 0.25f)); }},
      {"grass kinds", 2, [](TerrainData& d) { d.SetDetailPrototypes(std::vector<DetailPrototype>(2)); }},
      {"grass resolution", 2, [](TerrainData& d) { d.SetDetailResolution(2, 1); }},
      {"grass layer", 2,
       [](TerrainData& d) {
         d.SetDetailLayer(0, {0, 1, 0, 0});
       }},
      {"tree prototypes", 3, [](TerrainData& d) { d.SetTreePrototypes(std::vector<TreePrototype>(2)); }},
      {"add tree", 3, [](TerrainData& d) { d.AddTreeInstance(TreeInstance{}); }},
      {"add trees", 3, [](TerrainData& d) { d.AddTreeInstances(std::vector<TreeInstance>(3)); }},
      {"clear trees", 3, [](TerrainData& d) { d.ClearTreeInstances(); }},
  };
  // Each case gets a fresh terrain, so one change cannot hide another. The setup gives the sizes
  // the cases count on: 2 * 2 * 4 weights and 2 * 2 grass counts. The 33 * 33 heights rely on the
  // resolution a new terrain starts with.
  for (const Case& c : cases) {
    TerrainData d;
    d.SetSplatPrototypes(std::vector<SplatPrototype>(4));
    d.SetAlphamapResolution(2);
    d.SetDetailPrototypes(std::vector<DetailPrototype>(1));
    d.SetDetailResolution(2, 1);
    auto before = Parts(d);
    uint64_t whole = d.Version();
    c.change(d);
    auto after = Parts(d);
    EXPECT_GT(d.Version(), whole) << c.name;
    for (int p = 0; p < 4; ++p) {
      if (p == c.part)
        EXPECT_GT(after[p], before[p]) << c.name;
      else
        EXPECT_EQ(after[p], before[p]) << c.name << " leaves part " << p << " alone";
    }
    // The version of the whole equals the stamp of the changed part, so one comparison tells a
    // reader whether anything changed.
    EXPECT_EQ(d.Version(), after[c.part]) << c.name << ": the whole carries the latest stamp";
  }
}

TEST_F(TerrainTest, AnySingleHeightEditStampsTheHeights) {
  TerrainData d;
  d.SetHeightmapResolution(33);
  const int n = d.Resolution();
  // Goes through all 33 * 33 samples one at a time, borders and corners included, since an edit
  // there is the easiest to overlook.
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      uint64_t before = d.HeightsVersion();
      d.SetHeights(x, z, {0.5f}, 1, 1);
      ASSERT_GT(d.HeightsVersion(), before) << "sample " << x << ", " << z;
    }
  // Reading never stamps.
  uint64_t settled = d.Version();
  (void)d.InterpolatedNormal(0.3f, 0.6f);
  (void)d.InterpolatedHeight(0.3f, 0.6f);
  EXPECT_EQ(d.Version(), settled);
}

TEST_F(TerrainTest, ANewTerrainNeverRepeatsAnEarlierStamp) {
  // The renderer keys its copies by address; a terrain built where a freed one lived must not
  // look unchanged to it.
  auto first = std::make_unique<TerrainData>();
  first->SetHeights(3, 4, {0.75f}, 1, 1);
  uint64_t oldWhole = first->Version();
  first.reset();
  TerrainData second;
  // Even parts that nobody has set must be past the old stamp. Counting separately in each terrain
  // would start low again and fail here.
  for (uint64_t v : Parts(second)) EXPECT_GT(v, oldWhole) << "every part starts past every earlier stamp";
}

TEST_F(TerrainTest, TreesAddedAtOnceFollowTheOnesThereInOrderAndAreDrawnOpaque) {
  TerrainData d;
  auto tree = [](int kind) {
    TreeInstance t;
    t.PrototypeIndex = kind;
    return t;
  };
  d.AddTreeInstance(tree(7));
  // Sets an opacity on the first tree so the following add has something to discard.
  d.SetTreeOpacity(0, 0.25f);
  d.AddTreeInstances({tree(1), tree(2), tree(0)});
  std::vector<int> kinds;
  for (const TreeInstance& t : d.TreeInstances()) kinds.push_back(t.PrototypeIndex);
  EXPECT_EQ(kinds, (std::vector<int>{7, 1, 2, 0}));
  // Adding trees drops the stored opacities, and an empty list reads as 1 for a tree, so the 0.25
  // is gone.
  EXPECT_TRUE(d.TreeOpacities().empty());
  EXPECT_EQ(d.TreeOpacity(0), 1.0f);
  // Nothing added, nothing changed: no stamp for the renderer to act on.
  const uint64_t trees = d.TreesVersion();
  d.AddTreeInstances({});
  EXPECT_EQ(d.TreesVersion(), trees);
  EXPECT_EQ(d.TreeInstances().size(), 4u);
}
