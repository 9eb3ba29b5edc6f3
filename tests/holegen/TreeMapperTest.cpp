#include <gtest/gtest.h>

#include "holegen/TreeMapper.h"
#include "platform/World.h"

using namespace kestrin;
using Coord = TreeMapper::Coord;

class TreeMapperTest : public ::testing::Test {
 protected:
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
  for (int x = 160; x < 340; x += 10) {
    for (int dz = -8; dz <= 8; ++dz) EXPECT_EQ(mapper->Cell(x, 250 + dz), 0) << x << "," << dz;
  }
}

TEST_F(TreeMapperTest, SameSeedSameMapOtherSeedOtherMap) {
  mapper->GenerateHole(4, 12);
  auto first = mapper->Cells();
  mapper->GenerateHole(4, 12);
  EXPECT_EQ(mapper->Cells(), first);
  mapper->Seed = "469164192";
  mapper->GenerateHole(4, 12);
  EXPECT_NE(mapper->Cells(), first);
}
