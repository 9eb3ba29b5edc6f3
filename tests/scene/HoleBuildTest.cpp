#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>

#include "support/HoleFixture.h"
#include "holegen/HoleDigest.h"
#include "holegen/WindObject.h"
#include "platform/Noise.h"
#include "platform/Physics.h"
#include "platform/render/RenderSettings.h"

using namespace kestrin;
using kestrin::testing::HoleFixture;

namespace {
uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
std::string WindText(vec3 w) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%08x %08x", Bits(w.x), Bits(w.z));
  return buf;
}
}  // namespace

// Golden builds from stored course seeds: one per biome, a wet one and the fixed hole. These
// change only on purpose (a new generator, noise or biome setting).
struct Golden {
  const char* name;
  int seed;
  int biome;
  bool real;
  bool water;
  const char* heights;
  const char* trees;
  const char* grass;
  const char* wind;
};

class HoleGolden : public HoleFixture, public ::testing::WithParamInterface<Golden> {};

// On one thread and on four: the bands a build is split into never change a bit, also of what
// the goldens do not pin (the ground layers and the tree map).
TEST_P(HoleGolden, BuildsTheStoredHole) {
  const Golden& g = GetParam();
  std::string ground, treeMap;
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    engine->BuildThreads = threads;
    HoleEngine& e = Build(g.seed, g.biome, g.real);
    EXPECT_EQ(e.BuildWorkers().Threads(), threads);
    EXPECT_EQ(e.WaterEnabled, g.water);
    EXPECT_EQ(HexHash(HashHeights(Terrain())), g.heights);
    EXPECT_EQ(HexHash(HashTrees(Terrain())), g.trees);
    EXPECT_EQ(HexHash(HashGrass(Terrain())), g.grass);
    EXPECT_EQ(WindText(e.Wind), g.wind);
    if (threads == 1) {
      ground = HexHash(HashGround(Terrain()));
      treeMap = HexHash(HashTreeMap(e));
    } else {
      EXPECT_EQ(HexHash(HashGround(Terrain())), ground);
      EXPECT_EQ(HexHash(HashTreeMap(e)), treeMap);
    }
  }
}

// Two and eight threads, and a count above the bands some stages have, against one thread.
TEST_F(HoleFixture, EveryThreadCountBuildsTheSameHole) {
  struct Case {
    int seed, biome;
    bool real;
  } cases[] = {{1219147056, 5, false}, {53235600, 0, true}, {434348736, 6, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    engine->BuildThreads = 1;
    const std::string one = HoleSummary(Build(c.seed, c.biome, c.real)).dump();
    for (int threads : {2, 8, 13}) {
      SCOPED_TRACE(threads);
      engine->BuildThreads = threads;
      EXPECT_EQ(HoleSummary(Build(c.seed, c.biome, c.real)).dump(), one);
    }
  }
}

const Golden kGolden[] = {
#include "GoldenHoles.inc"
};

INSTANTIATE_TEST_SUITE_P(CourseSeeds, HoleGolden, ::testing::ValuesIn(kGolden),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HoleFixture, SameInputsBuildTheSameHoleAndLengthsOnlyMoveThePlayedSpot) {
  HoleEngine& e = Build(469164192, 0);
  auto first = HoleSummary(e);
  Build(469164192, 0);
  EXPECT_EQ(HoleSummary(*engine).dump(), first.dump());

  Build(469164192, 0, false, TeeLength::Gold, BasketLength::Red);
  auto other = HoleSummary(*engine);
  EXPECT_EQ(other["spots"], first["spots"]);
  EXPECT_EQ(other["hashes"]["heights"], first["hashes"]["heights"]);
  EXPECT_EQ(other["wind"], first["wind"]);
  EXPECT_NE(other["tee"], first["tee"]);
  EXPECT_NE(other["hashes"]["trees"], first["hashes"]["trees"]);  // the clearances moved
  EXPECT_FLOAT_EQ(engine->Tees.front()->GetTransform().Position().x, engine->goldTee.PositionX);
  EXPECT_FLOAT_EQ(engine->Baskets.front()->GetTransform().Position().z, engine->redBasket.PositionZ);
}

// Every draw of the hole generator R, replayed in the order the build makes them: water, eight
// offsets, two per spot, then L, M and t for the wind.
TEST_F(HoleFixture, SpotsAndWindFollowTheDrawOrder) {
  struct Case {
    int seed, biome;
    float lo, hi;
  } cases[] = {{53235600, 0, 0, 6}, {40050168, 1, 3, 10}, {399685760, 2, 7, 15}, {568503232, 4, 12, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    HoleEngine& e = Build(c.seed, c.biome);
    Random R(c.seed);
    double d = R.NextDouble();
    EXPECT_EQ(e.WaterEnabled, BiomeOf(c.biome).WaterChance >= static_cast<float>(d));
    int o[9];
    for (int k = 1; k <= 8; ++k) o[k] = 2 * R.Next(-10, 10);
    struct Spot {
      int lo, hi, k;
      float x, z;
    } spots[] = {{220, 230, 1, e.redTee.PositionX, e.redTee.PositionZ},
                 {200, 220, 2, e.whiteTee.PositionX, e.whiteTee.PositionZ},
                 {170, 200, 3, e.blueTee.PositionX, e.blueTee.PositionZ},
                 {140, 170, 4, e.goldTee.PositionX, e.goldTee.PositionZ},
                 {280, 290, 5, e.redBasket.PositionX, e.redBasket.PositionZ},
                 {290, 310, 6, e.whiteBasket.PositionX, e.whiteBasket.PositionZ},
                 {310, 330, 3, e.blueBasket.PositionX, e.blueBasket.PositionZ},
                 {330, 340, 4, e.goldBasket.PositionX, e.goldBasket.PositionZ}};
    for (const Spot& s : spots) {
      int p = R.Next(s.lo, s.hi), q = R.Next(s.lo, s.hi);
      EXPECT_EQ(s.x, static_cast<float>(p + o[s.k]));
      EXPECT_EQ(s.z, static_cast<float>(q - o[s.k]));
    }
    double L = R.NextDouble(), M = R.NextDouble(), t = R.NextDouble();
    vec3 dir = Normalize(vec3(0.5f - static_cast<float>(L), 0, 0.5f - static_cast<float>(M)));
    vec3 wind = dir * (c.lo + (c.hi - c.lo) * static_cast<float>(t) + 0.15f);
    EXPECT_EQ(Bits(e.Wind.x), Bits(wind.x));
    EXPECT_EQ(Bits(e.Wind.z), Bits(wind.z));
    EXPECT_EQ(e.Wind.y, 0.0f);
  }
}

TEST_F(HoleFixture, HeightsUseSinglePrecisionSampleSpacingAndTheTwelveOffsetPairs) {
  HoleEngine& e = Build(53235600, 0);
  const Biome& b = BiomeOf(0);
  Random G(WrapAdd(53235600, TextHash("Heights")));
  float u[13];
  for (int k = 1; k <= 12; ++k) {
    double d = G.NextDouble();
    int n = G.Next(1, 100000);
    u[k] = static_cast<float>(d) * static_cast<float>(n);
  }
  for (int i : {0, 1, 77, 256, 511, 512}) {
    int j = 512 - i / 2;
    float X = (512.0f / 513.0f) * static_cast<float>(i), Z = (512.0f / 513.0f) * static_cast<float>(j);
    float h =
        b.PrimaryHeightScale * PerlinNoise((u[1] + X) * b.PrimaryPerlinScale, (u[2] + Z) * b.PrimaryPerlinScale) +
        b.SecondaryHeightScale * PerlinNoise((u[3] + X) * b.SecondaryPerlinScale, (u[4] + Z) * b.SecondaryPerlinScale) +
        b.TertiaryHeightScale * PerlinNoise((u[5] + X) * b.TertiaryPerlinScale, (u[6] + Z) * b.TertiaryPerlinScale);
    EXPECT_EQ(Bits(e.htmap[static_cast<size_t>(j) * 513 + i]), Bits(h)) << i << "," << j;
  }
}

TEST_F(HoleFixture, LabSeedBuildsInTheLabWhateverTheBiomeButWindFollowsTheType) {
  HoleEngine& e = Build(HoleEngine::LabSeed, 4);
  EXPECT_EQ(e.CurrentBiome.Get(), e.LabBiome.Get());
  float s = Magnitude(e.Wind);
  EXPECT_GE(s, 12.15f - 1e-3f);  // the Pines range
  EXPECT_LE(s, 20.15f + 1e-3f);
}

TEST_F(HoleFixture, DesertWindIsAlwaysTheBareMinimum) {
  for (int seed : {53235600, 885252928, 93550304, 1219147056}) {
    HoleEngine& e = Build(seed, 7);
    EXPECT_NEAR(Magnitude(e.Wind), 0.15f, 1e-6f) << seed;
  }
}

TEST_F(HoleFixture, WaterPadsRaiseLowSpotsJustAboveTheWater) {
  // The swamp always has water; a high water level puts every spot under it.
  Biome& swamp = BiomeOf(5);
  swamp.WaterHeight = 200;
  HoleEngine& e = Build(254635, 5);
  ASSERT_TRUE(e.WaterEnabled);
  const float w = 200.0f / 384.0f;
  const TeeData* tees[] = {&e.redTee, &e.whiteTee, &e.blueTee, &e.goldTee};
  for (const TeeData* t : tees) {
    int cx = static_cast<int>(t->PositionX), cz = static_cast<int>(t->PositionZ);
    for (auto [i, j] : {std::pair{0, 0}, {20, 0}, {0, -20}, {14, 14}, {-7, 3}}) {
      float h = e.htmap[static_cast<size_t>(cz + j) * 513 + cx + i];
      EXPECT_GE(h, w + 0.005f - 0.0005f - 1e-6f);
      EXPECT_LE(h, w + 0.005f + 0.0005f + 1e-6f);
    }
  }
  // The gold basket's pad is the last one laid, so none overwrites it: its jitter is the
  // flattening generator's sequence, i outer and j inner, drawn only inside the circle.
  Random F(WrapAdd(254635, TextHash("Flatten")));
  const int gx = static_cast<int>(e.goldBasket.PositionX), gz = static_cast<int>(e.goldBasket.PositionZ);
  for (int i = -20; i <= 20; ++i)
    for (int j = -20; j <= 20; ++j) {
      if (i * i + j * j > 400) continue;
      float expect = w + 0.005f + static_cast<float>(F.NextDouble() - 0.5) * 0.001f;
      ASSERT_EQ(e.htmap[static_cast<size_t>(gz + j) * 513 + gx + i], expect) << i << "," << j;
    }
  // A spot well above the water is left alone.
  swamp.WaterHeight = 1;
  Build(254635, 5);
  int cx = static_cast<int>(engine->whiteTee.PositionX), cz = static_cast<int>(engine->whiteTee.PositionZ);
  float h = engine->htmap[static_cast<size_t>(cz) * 513 + cx];
  EXPECT_GT(h, 1.0f / 384 + 0.01f);
  EXPECT_NE(h, engine->htmap[static_cast<size_t>(cz) * 513 + cx + 1]);
}

TEST_F(HoleFixture, TreesKeepClearOfThePlayedSpotsAndSteepSlopesAndGrowInWoods) {
  for (auto [seed, biome] : {std::pair{53235600, 0}, {568503232, 4}, {434348736, 6}, {1219147056, 5}}) {
    SCOPED_TRACE(seed);
    HoleEngine& e = Build(seed, biome);
    const Biome& b = BiomeOf(biome);
    const TeeData& t = e.CurrentHole.Tees.front();
    const BasketData& k = e.CurrentHole.Baskets.front();
    ASSERT_FALSE(Terrain().TreeInstances().empty());
    if (biome == 5) {
      ASSERT_TRUE(e.WaterEnabled && b.TreeMinimumHeight > 0);  // the minimum height counts
    }
    for (const TreeInstance& tree : Terrain().TreeInstances()) {
      float x = tree.Position.x * 512, z = tree.Position.z * 512;
      ASSERT_LE(tree.Position.x, 1.0f);
      ASSERT_LE(tree.Position.z, 1.0f);
      EXPECT_GT(std::hypot(x - t.PositionX, z - t.PositionZ), b.TeeObjectBuffer);
      EXPECT_GT(std::hypot(x - k.PositionX, z - k.PositionZ), b.BasketObjectBuffer);
      EXPECT_LT(Terrain().Steepness(tree.Position.x, tree.Position.z), 36.0f);
      int cx = static_cast<int>(std::floor(x / b.TreeSpacing) * b.TreeSpacing);
      int cz = static_cast<int>(std::floor(z / b.TreeSpacing) * b.TreeSpacing);
      EXPECT_TRUE(e.IsWoods(cx, cz));
      if (e.WaterEnabled) {
        EXPECT_GE(Terrain().Height(static_cast<int>(x), static_cast<int>(z)), b.TreeMinimumHeight);
      }
      EXPECT_GE(tree.WidthScale, 0.5f);
      EXPECT_LT(tree.WidthScale, 1.5f);
    }
    // Grass grows only in the woods, never within 2 units of the played spots.
    for (int kind = 0; kind < 3; ++kind) {
      const auto& layer = Terrain().DetailLayer(kind);
      for (int z = 0; z < 512; ++z)
        for (int x = 0; x < 512; ++x)
          if (layer[static_cast<size_t>(z) * 512 + x]) {
            ASSERT_TRUE(e.IsWoods(x, z));
            ASSERT_GT(std::hypot(x - t.PositionX, z - t.PositionZ), 2.0f);
          }
    }
  }
}

// Every biome that can hold water keeps its trees above it: none stands on a lake bed, where
// its collider would sit in the water. The seeds give wet holes with wide lakes.
TEST_F(HoleFixture, NoTreeStandsBelowTheWaterInAWetHoleOfAnyBiomeThatCanHoldWater) {
  const std::pair<const char*, std::pair<int, int>> cases[] = {
      {"Wooded Hills", {0, 99999999}}, {"Glacier", {2, 7990271}},      {"Tropics", {3, 7926919}},
      {"Pines", {4, 7958595}},         {"Swampland", {5, 1219147056}}, {"Rainforest", {6, 7950676}}};
  for (const auto& [name, c] : cases) {
    SCOPED_TRACE(name);
    const auto [biome, seed] = c;
    HoleEngine& e = Build(seed, biome);
    const Biome& b = BiomeOf(biome);
    ASSERT_TRUE(e.WaterEnabled);
    EXPECT_GT(b.TreeMinimumHeight, b.WaterHeight);
    const TerrainData& d = Terrain();
    ASSERT_GT(d.TreeInstances().size(), 100u);
    int lowGround = 0;  // the hole really has ground under the water
    for (int z = 0; z < 513; z += 4)
      for (int x = 0; x < 513; x += 4) lowGround += d.Height(x, z) < b.WaterHeight;
    ASSERT_GT(lowGround, 100);
    for (const TreeInstance& t : d.TreeInstances()) {
      ASSERT_GE(t.Position.y * d.Size().y, b.WaterHeight) << t.Position.x * 512 << "," << t.Position.z * 512;
      ASSERT_GE(d.InterpolatedHeight(t.Position.x, t.Position.z), b.WaterHeight);
    }
  }
}

// Only the white and blue lines are carved; in the thick Pines the fairways are wide enough
// that the red and gold lines, beside them, still run mostly in the open.
TEST_F(HoleFixture, PinesRedAndGoldLinesRunMostlyInTheOpen) {
  struct Length {
    const TeeData* tee;
    const BasketData* basket;
  };
  double woods[2] = {0, 0};
  const int seeds = 16;
  for (int k = 0; k < seeds; ++k) {
    HoleEngine& e = Build(568503232 + 104729 * k, 4);
    const Length lengths[] = {{&e.redTee, &e.redBasket}, {&e.goldTee, &e.goldBasket}};
    for (int l = 0; l < 2; ++l) {
      const float ax = lengths[l].tee->PositionX, az = lengths[l].tee->PositionZ;
      const float bx = lengths[l].basket->PositionX, bz = lengths[l].basket->PositionZ;
      const int steps = static_cast<int>(std::hypot(bx - ax, bz - az));
      int inWoods = 0;
      for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        inWoods += e.IsWoods(static_cast<int>(ax + t * (bx - ax)), static_cast<int>(az + t * (bz - az)));
      }
      woods[l] += static_cast<double>(inWoods) / (steps + 1) / seeds;
    }
  }
  EXPECT_LT(woods[0], 0.3) << "red";    // 0.37 with the narrow fairways of before
  EXPECT_LT(woods[1], 0.45) << "gold";  // 0.49 before
}

TEST_F(HoleFixture, GroundWeightsSumToOneAndFollowTheSlope) {
  Build(399685760, 2);
  const TerrainData& d = Terrain();
  int flat = 0, steep = 0;
  for (int z = 0; z < 512; z += 3)
    for (int x = 0; x < 512; x += 3) {
      float sum = d.Alpha(x, z, 0) + d.Alpha(x, z, 1) + d.Alpha(x, z, 2) + d.Alpha(x, z, 3);
      ASSERT_NEAR(sum, 1.0f, 1e-5f) << x << "," << z;
      float s = d.Steepness(x / 511.0f, z / 511.0f);
      if (s <= 13.4f) {
        ++flat;
        EXPECT_EQ(d.Alpha(x, z, 1), 1.0f);
      }
      if (s > 43.3f && s <= 62.9f) {
        ++steep;
        EXPECT_EQ(d.Alpha(x, z, 3), 1.0f);
      }
    }
  EXPECT_GT(flat, 0);
}

// Every ground sample, on steep and gentle holes, carries the weights its steepness gives: one
// layer over the plain bands, two blended across the bands between them.
TEST_F(HoleFixture, EveryGroundSampleCarriesTheWeightsOfItsSteepness) {
  // (s - lo) / (hi - lo): how far across a blend band the steepness lies.
  auto across = [](float s, float lo, float hi) { return (s - lo) / (hi - lo); };
  for (auto [seed, biome] : {std::pair{399685760, 2}, {53235600, 0}, {568503232, 4}}) {
    SCOPED_TRACE(biome);
    Build(seed, biome);
    const TerrainData& d = Terrain();
    int blended = 0;
    for (int z = 0; z < 512; ++z)
      for (int x = 0; x < 512; ++x) {
        float s = d.Steepness(static_cast<float>(x) / 511.0f, static_cast<float>(z) / 511.0f) / 90.0f;
        std::array<float, 4> want{};
        if (s <= 0.15f)
          want[1] = 1;
        else if (s <= 0.34f)
          want = {0, 1 - across(s, 0.15f, 0.34f), across(s, 0.15f, 0.34f), 0};
        else if (s <= 0.4f)
          want[2] = 1;
        else if (s <= 0.48f)
          want = {0, 0, 1 - across(s, 0.4f, 0.48f), across(s, 0.4f, 0.48f)};
        else if (s <= 0.7f)
          want[3] = 1;
        else
          want = {across(s, 0.7f, 1.0f), 0, 0, 1 - across(s, 0.7f, 1.0f)};
        blended += want[0] + want[1] + want[2] + want[3] > 0 &&
                   std::count(want.begin(), want.end(), 0.0f) < 3;  // two layers share it
        for (int k = 0; k < 4; ++k) ASSERT_EQ(d.Alpha(x, z, k), want[k]) << x << "," << z << " layer " << k;
      }
    EXPECT_GT(blended, 0);
  }
}

TEST_F(HoleFixture, NoTreesOrGrassWhenTheFrequenciesAreZero) {
  Biome& b = BiomeOf(0);
  b.TreeFrequency = 0;
  b.DetailFrequency = 0;
  Build(53235600, 0);
  EXPECT_TRUE(Terrain().TreeInstances().empty());
  EXPECT_EQ(GrassCountPerKind(Terrain()), (std::array<int, 3>{0, 0, 0}));
  Build(53235600, 0, true);
  EXPECT_EQ(GrassCountPerKind(Terrain()), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(HoleFixture, ASpacingOfZeroLessOrNearlyZeroPlantsNothingInsteadOfRunningForeverOrOutOfMemory) {
  for (float spacing : {0.0f, -3.0f, 0.001f, std::numeric_limits<float>::quiet_NaN()}) {
    BiomeOf(0).TreeSpacing = spacing;
    Build(53235600, 0);
    EXPECT_TRUE(Terrain().TreeInstances().empty());
  }
}

TEST_F(HoleFixture, TreesOfTheLastCellsThatFallOffTheMapAreSkipped) {
  // With spacing 11 the last cells start at 506 and reach to 517: trees there may leave the map.
  BiomeOf(0).TreeSpacing = 11;
  Build(53235600, 0);
  int lastColumn = 0;
  for (const TreeInstance& t : Terrain().TreeInstances()) {
    ASSERT_LE(t.Position.x, 1.0f);
    ASSERT_LE(t.Position.z, 1.0f);
    lastColumn += t.Position.x * 512 >= 506;
  }
  EXPECT_GT(lastColumn, 0);  // the edge cells are planted where they fit, not dropped whole
}

TEST_F(HoleFixture, FixedHoleTakesWhiteAndBlueFromTheCourseAndTheRestFromTheSeed) {
  HoleEngine& generated = Build(53235600, 0);
  float redX = generated.redTee.PositionX, goldZ = generated.goldBasket.PositionZ;
  HoleEngine& e = Build(53235600, 0, true);
  const RealCourse& c = *e.CurrentRealCourse;
  EXPECT_EQ(e.whiteTee.PositionX, static_cast<float>(c.WhiteTeeCoordX));
  EXPECT_EQ(e.whiteTee.PositionZ, static_cast<float>(512 - c.WhiteTeeCoordY));
  EXPECT_EQ(e.blueBasket.PositionX, static_cast<float>(c.BlueBasketCoordX));
  EXPECT_EQ(e.blueBasket.PositionZ, static_cast<float>(512 - c.BlueBasketCoordY));
  EXPECT_EQ(e.WaterEnabled, c.EnabledWater);
  // The fixed hole skips the water draw, so its seeded spots differ from the generated ones.
  EXPECT_FALSE(e.redTee.PositionX == redX && e.goldBasket.PositionZ == goldZ);
  // The course's spots lie on its drawn fairway, which is painted as the first ground layer.
  for (auto [x, z] : {std::pair{e.whiteTee.PositionX, e.whiteTee.PositionZ},
                      {e.blueTee.PositionX, e.blueTee.PositionZ},
                      {e.whiteBasket.PositionX, e.whiteBasket.PositionZ},
                      {e.blueBasket.PositionX, e.blueBasket.PositionZ}}) {
    EXPECT_GT(c.FairwayMap->GetPixel(static_cast<int>(x), static_cast<int>(z)).Grayscale(), 0.5f);
    EXPECT_EQ(Terrain().Alpha(static_cast<int>(x), static_cast<int>(z), 0), 1.0f);
  }
  // Trees only of the two mapped kinds, and only where their map is white.
  auto counts = TreeCountPerKind(Terrain());
  EXPECT_GT(counts[0], 0);
  EXPECT_GT(counts[1], 0);
  EXPECT_EQ(counts[2], 0);
}

TEST_F(HoleFixture, FixedHoleSpotsOutsideTheMapAreRefused) {
  RealCourse& c = *engine->CurrentRealCourse;
  c.BlueBasketCoordX = 505;
  EXPECT_THROW(Build(53235600, 0, true), Error);
  c.BlueBasketCoordX = 300;
  c.WhiteTeeCoordY = -4;
  EXPECT_THROW(Build(53235600, 0, true), Error);
}

TEST_F(HoleFixture, AnUnknownBiomeIsAClearErrorNotACrash) { EXPECT_THROW(Build(53235600, 42), Error); }

TEST_F(HoleFixture, TeePadLiesOnTheSlopeFacingTheBasketAndTheSignStandsBesideIt) {
  HoleEngine& e = Build(399685760, 2);  // glacier: steep ground
  Tee& tee = *e.Tees.front();
  Transform& pad = tee.ConcreteSlab->GetTransform();
  vec3 normal = Terrain().InterpolatedNormal(pad.Position().x / 512, pad.Position().z / 512);
  ASSERT_GT(Angle(normal, Vec3::Up), 4.0f);  // a real slope, so a flat pad would show
  EXPECT_LT(Angle(pad.Up(), normal), 2.0f);  // the terrain's, not the slab's own flat top
  vec3 basket = e.Baskets.front()->GetTransform().Position();
  vec3 aim(basket.x, tee.GetTransform().Position().y, basket.z);
  vec3 inPlane = HoleEngine::ProjectPointOnPlane(pad.Up(), pad.Position(), aim) - pad.Position();
  EXPECT_LT(Angle(pad.Forward(), inPlane), 0.5f);
  EXPECT_NEAR(glm::dot(pad.Forward(), pad.Up()), 0.0f, 1e-4f);

  vec3 sign = e.TeeSign->GetTransform().Position();
  vec3 teePos = tee.GetTransform().Position();
  EXPECT_FLOAT_EQ(sign.x, teePos.x - 1);
  EXPECT_FLOAT_EQ(sign.z, teePos.z - 2);
  EXPECT_NEAR(sign.y, e.GetHeight(sign.x, sign.z), 1e-4f);
}

TEST_F(HoleFixture, BuildRunsAsStagesThatAStagedRoutineCanStepThrough) {
  engine->Init(Request(53235600, 0));
  int steps = 0;
  std::set<std::string> names;
  do {
    names.insert(HoleEngine::BuildStageName(engine->NextBuildStage()));
    ++steps;
  } while (engine->BuildStep());
  EXPECT_EQ(steps, HoleEngine::BuildStageCount());
  EXPECT_EQ(static_cast<int>(names.size()), HoleEngine::BuildStageCount());
  auto stepped = HoleSummary(*engine);
  Build(53235600, 0);
  EXPECT_EQ(HoleSummary(*engine)["hashes"], stepped["hashes"]);
}

TEST_F(HoleFixture, AStagedRoutineBuildsTheSameHoleAcrossFramesWithProgress) {
  Build(254635, 5);
  auto whole = HoleSummary(*engine);
  World::Get().EndFrame();
  std::vector<float> done;
  SceneObject* menu = World::Get().CreateObject("PlayMenu");
  auto* host = menu->AddComponent<WindObject>();  // any component can own the routine
  RoutineHandle h = host->StartRoutine(
      engine->BuildHoleStaged(Request(254635, 5), [&](float d, const std::string&) { done.push_back(d); }));
  int frames = 0;
  while (h.IsRunning() && frames < 100) {
    Time::Advance(0.016);
    World::Get().UpdatePhase();
    World::Get().ResumeRoutines();
    World::Get().ResumeEndOfFrameRoutines();
    World::Get().EndFrame();
    ++frames;
  }
  EXPECT_FALSE(h.IsRunning());
  EXPECT_GE(frames, HoleEngine::BuildStageCount());  // one stage a frame at most
  ASSERT_EQ(static_cast<int>(done.size()), HoleEngine::BuildStageCount() + 1);
  EXPECT_EQ(done.front(), 0.0f);
  EXPECT_EQ(done.back(), 1.0f);
  EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
  EXPECT_EQ(HoleSummary(*engine)["hashes"], whole["hashes"]);
  EXPECT_EQ(HoleSummary(*engine)["wind"], whole["wind"]);
}

TEST_F(HoleFixture, NightSkyOnEveryHoleWhileTheSunKeepsTheBiomeLight) {
  engine->Night = true;
  Build(53235600, 3);
  EXPECT_EQ(RenderSettings::Skybox(), engine->NightSkybox);
  EXPECT_FLOAT_EQ(engine->Sun->Intensity, BiomeOf(3).SunIntensity);
  Build(53235600, 3, true);
  EXPECT_EQ(RenderSettings::Skybox(), engine->NightSkybox);
  EXPECT_FLOAT_EQ(engine->Sun->Intensity, engine->CurrentRealCourse->SunIntensity);
  engine->Night = false;
  Build(53235600, 3);
  EXPECT_EQ(RenderSettings::Skybox(), BiomeOf(3).Skybox);
}

TEST_F(HoleFixture, TheRequestIsAllTheBuildTakesAndItsHoleRecordIsTheOnePlayed) {
  HoleRequest r = Request(469164192, 0, false, TeeLength::Blue, BasketLength::Gold);
  r.Hole.HoleId = 17;
  r.Hole.CourseId = 0;
  r.Hole.HoleName = "Hole 17";
  r.Hole.HoleNumber = 17;
  engine->BuildHole(r);
  auto requested = HoleSummary(*engine);
  EXPECT_EQ(engine->Seed, 469164192);
  EXPECT_EQ(engine->CurrentHole.HoleName, "Hole 17");
  EXPECT_EQ(engine->CurrentHole.HoleNumber, 17);
  ASSERT_EQ(engine->CurrentHole.Tees.size(), 1u);
  ASSERT_EQ(engine->CurrentHole.Baskets.size(), 1u);
  EXPECT_EQ(engine->CurrentHole.Tees.front().HoleId, 17);
  EXPECT_EQ(engine->CurrentHole.Tees.front().TeeId, engine->blueTee.TeeId);
  EXPECT_EQ(engine->CurrentHole.Baskets.front().BasketId, engine->goldBasket.BasketId);

  // Another request in between leaves nothing behind: the same request builds the same hole.
  Build(53235600, 3, true);
  EXPECT_TRUE(engine->BuildRealCourse);
  engine->BuildHole(r);
  EXPECT_FALSE(engine->BuildRealCourse);
  EXPECT_EQ(engine->CurrentBiomeTypeId, 0);
  EXPECT_EQ(HoleSummary(*engine)["hashes"], requested["hashes"]);
  EXPECT_EQ(HoleSummary(*engine)["wind"], requested["wind"]);
  EXPECT_EQ(engine->CurrentTeeLength, TeeLength::Blue);
  EXPECT_EQ(engine->CurrentBasketLength, BasketLength::Gold);
}
