/*
 * Generates hole maps and checks them cell by cell, where 1 is woods and 0 is open ground, along
 * with the image drawn from them. The first tests pin down single properties: the line walk, the
 * border, the fairway width and the effect of the seed. The last one compares whole maps with
 * PlainMap, a slow and direct version of the same steps. Both sides draw from equally seeded
 * generators, so they agree only if the numbers are drawn in the same order and the same number of
 * times.
 */
#include <gtest/gtest.h>

#include <memory>

#include "holegen/TreeMapper.h"
#include "platform/WorkerPool.h"
#include "platform/World.h"

using namespace kestrin;
using Coord = TreeMapper::Coord;

class TreeMapperTest : public ::testing::Test {
 protected:
  // The World outlives a single test, so it is emptied first. The mapper belongs to its object in
  // the World, and the pointer kept here is only borrowed.
  void SetUp() override {
    World::Get().Reset();
    mapper = World::Get().CreateObject("Mapper")->AddComponent<TreeMapper>();
    mapper->Width = 512;
    mapper->Height = 512;
    mapper->RandomFillPercent = 55;
    mapper->Seed = "53235600";
  }
  void TearDown() override { World::Get().Reset(); }
  TreeMapper* mapper = nullptr;
};

TEST(TreeMapperLine, BresenhamStartsAtFromAndStopsShortOfTo) {
  // A line has as many cells as its longer axis has steps, and none when both ends are the same. A
  // tie goes to the next cell: from (0,0) to (4,2) the exact height at x = 1 is 0.5, and the cell
  // taken is (1,1).
  struct Case {
    Coord from, to;
    std::vector<Coord> cells;
  } cases[] = {
      {{5, 5}, {5, 5}, {}},
      {{0, 0}, {3, 0}, {{0, 0}, {1, 0}, {2, 0}}},
      {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
      {{0, 0}, {4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
      {{3, 0}, {0, -6}, {{3, 0}, {2, -1}, {2, -2}, {1, -3}, {1, -4}, {0, -5}}},
      {{10, 10}, {7, 10}, {{10, 10}, {9, 10}, {8, 10}}},
  };
  for (const Case& c : cases) EXPECT_EQ(TreeMapper::GetLine(c.from, c.to), c.cells) << c.to.TileX << "," << c.to.TileY;
}

TEST_F(TreeMapperTest, BorderStaysWoodsAndTheDefaultFairwayRunsAlongTheDiagonal) {
  mapper->DrawActualFairways = false;
  mapper->AddLine({150, 400}, {400, 150});  // ignored without actual fairways
  mapper->GenerateHole(4, 12);
  for (int i = 0; i < 512; ++i) {
    ASSERT_EQ(mapper->Cell(0, i), 1);
    ASSERT_EQ(mapper->Cell(511, i), 1);
    ASSERT_EQ(mapper->Cell(i, 0), 1);
    ASSERT_EQ(mapper->Cell(i, 511), 1);
  }
  // The added line is still stored, though the map was carved along the default diagonal.
  ASSERT_EQ(mapper->TeeBasketCoords.size(), 1u);
  for (int d = 100; d < 300; d += 5) EXPECT_EQ(mapper->Cell(d, d), 0) << d;
  EXPECT_EQ(mapper->Cell(3, 3), 1);
  // The image says the same, white for woods, at pixel (x, z).
  EXPECT_EQ(mapper->HoleImage->GetPixel(150, 150), Color::Black());
  EXPECT_EQ(mapper->HoleImage->GetPixel(0, 200), Color::White());
}

TEST_F(TreeMapperTest, AConstantWidthFairwayHasOneRadiusAlongItsLine) {
  mapper->DrawActualFairways = true;
  mapper->VaryFairwayWidth = false;
  mapper->AddLine({150, 250}, {350, 250});  // a straight line along x
  mapper->GenerateHole(8, 9);               // w is 8
  // Stays ten cells or more away from the line's ends, where the discs round off the fairway. A
  // cell on the edge row has two open cells beside it and three further in, so at most three woods
  // around it, and smoothing leaves it open.
  for (int x = 160; x < 340; x += 10) {
    for (int dz = -8; dz <= 8; ++dz) EXPECT_EQ(mapper->Cell(x, 250 + dz), 0) << x << "," << dz;
  }
}

TEST_F(TreeMapperTest, SameSeedSameMapOtherSeedOtherMap) {
  mapper->GenerateHole(4, 12);
  // Keeps a copy, since the same mapper generates again below.
  auto first = mapper->Cells();
  mapper->GenerateHole(4, 12);
  EXPECT_EQ(mapper->Cells(), first);
  mapper->Seed = "469164192";
  mapper->GenerateHole(4, 12);
  EXPECT_NE(mapper->Cells(), first);
}

// The map made the plain way: every cell drawn in order, every disc carved cell by cell, and
// four passes that settle one cell after the other in place, counting the cells around it.
std::vector<int> PlainMap(int w, int h, const std::string& seed, int fill, bool vary,
                          const std::vector<std::pair<Coord, Coord>>& lines, int min, int max) {
  std::vector<int> map(static_cast<size_t>(w) * h);
  // z runs fastest. The result is compared with the mapper's cells as one flat vector, so this
  // layout has to be the same as theirs.
  auto at = [&](int x, int z) -> int& { return map[static_cast<size_t>(x) * h + z]; };
  Random rand(TextHash(seed));
  // Border cells are woods without drawing a number. A 3 by 130 map therefore draws 128 numbers
  // and a 2 by 5 map none, and one draw more or less would shift all that follow.
  for (int x = 0; x < w; ++x)
    for (int z = 0; z < h; ++z)
      at(x, z) = x == 0 || x == w - 1 || z == 0 || z == h - 1 ? 1 : (rand.Next(0, 100) < fill ? 1 : 0);
  for (const auto& [from, to] : lines) {
    // Comes from the same generator as the fill, after it. The upper end is excluded, so 3 and 9
    // give a first radius of 3 to 8.
    int r = rand.Next(min, max);
    for (const Coord& p : TreeMapper::GetLine(from, to)) {
      if (vary) {
        // One number is drawn for each cell of the line, even when the radius is at its limit and
        // cannot change. Unlike the first draw, the jitter can take the radius up to max itself.
        double v = Random::Shared().NextDouble();
        if (v > 0.5 && r < max)
          ++r;
        else if (v <= 0.5 && r > min)
          --r;
      }
      for (int i = -r; i <= r; ++i)
        for (int j = -r; j <= r; ++j) {
          const int x = p.TileX + i, z = p.TileY + j;
          // The bounds are tested before the cell is touched, because a fairway may run over the
          // border.
          if (i * i + j * j <= r * r && x >= 0 && z >= 0 && x < w && z < h) at(x, z) = 0;
        }
    }
  }
  for (int pass = 0; pass < 4; ++pass)
    for (int x = 0; x < w; ++x)
      for (int z = 0; z < h; ++z) {
        // Cells settle in place, so each one counts neighbours already changed in this pass, and
        // another walking order would give another map. Places outside the map count as woods: a
        // corner has five of them and always becomes woods. Exactly four leaves the cell as it
        // was.
        int n = 0;
        for (int i = x - 1; i <= x + 1; ++i)
          for (int j = z - 1; j <= z + 1; ++j)
            if (i != x || j != z) n += i < 0 || j < 0 || i >= w || j >= h ? 1 : at(i, j);
        if (n != 4) at(x, z) = n > 4 ? 1 : 0;
      }
  return map;
}

TEST_F(TreeMapperTest, TheMapIsThePlainWalksAtAnySizeFillAndThreadCount) {
  // Odd sizes, tiny maps, no fill and all fill, fairways over the border, one mapper for all
  // (its buffers change size between cases).
  struct Case {
    int w, h, fill;
    bool actual, vary;
    std::vector<std::pair<Coord, Coord>> lines;
    int threads;
  } cases[] = {
      {512, 512, 55, false, false, {}, 1},
      {512, 512, 55, true, true, {{{40, 60}, {470, 420}}, {{300, 30}, {90, 500}}}, 4},
      {100, 77, 45, true, true, {{{-5, 10}, {104, 70}}}, 3},
      {131, 200, 50, true, false, {{{130, 199}, {0, 0}}}, 8},
      {70, 65, 100, false, true, {}, 2},
      {64, 64, 0, false, false, {}, 4},
      {1, 1, 50, true, false, {}, 2},
      {2, 5, 50, true, false, {}, 1},
      {5, 2, 50, true, false, {}, 4},
      {3, 130, 60, true, true, {{{1, 3}, {1, 120}}}, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " fill " + std::to_string(c.fill) + " on " +
                 std::to_string(c.threads));
    WorkerPool pool(c.threads);
    mapper->Workers = &pool;
    mapper->Width = c.w;
    mapper->Height = c.h;
    mapper->RandomFillPercent = c.fill;
    mapper->DrawActualFairways = c.actual;
    mapper->VaryFairwayWidth = c.vary;
    mapper->TeeBasketCoords = c.lines;
    Random::Shared().Reseed(11);
    mapper->GenerateHole(3, 9);
    // The next number shows how far the shared generator has moved. After the same reseed,
    // PlainMap must leave it at the same place.
    const double afterMapper = Random::Shared().NextDouble();
    Random::Shared().Reseed(11);
    // Without actual fairways the mapper carves this one diagonal, whatever lines it was given.
    const auto lines = c.actual ? c.lines : std::vector<std::pair<Coord, Coord>>{{{100, 100}, {300, 300}}};
    const std::vector<int> plain = PlainMap(c.w, c.h, mapper->Seed, c.fill, c.vary, lines, 3, 9);
    EXPECT_EQ(Random::Shared().NextDouble(), afterMapper);  // the jitter drew as often
    ASSERT_EQ(mapper->Cells(), plain);
    ASSERT_EQ(mapper->HoleImage->Width(), c.w);
    ASSERT_EQ(mapper->HoleImage->Height(), c.h);
    for (int x = 0; x < c.w; ++x)
      for (int z = 0; z < c.h; ++z)
        ASSERT_EQ(mapper->HoleImage->GetPixel(x, z), mapper->Cell(x, z) ? Color::White() : Color::Black()) << x << "," << z;
    // The pool lives for one pass of the loop and the mapper for the whole test, so the pointer
    // must not outlast it.
    mapper->Workers = nullptr;
  }
}
