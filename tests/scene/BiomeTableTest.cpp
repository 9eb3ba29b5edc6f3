/*
 * Checks that the table of biome types, the parser for biome texts and the Biome objects built
 * from the table agree on ids, names and titles. Ids run from 0 to BiomeTypeCount() - 1 and double
 * as indexes into the list that AddBiomes returns. The objects live in the global World, so it is
 * reset around each test.
 */
#include <gtest/gtest.h>

#include "holegen/Biome.h"
#include "platform/SceneObject.h"
#include "platform/World.h"
#include "scene/Biomes.h"

namespace kestrin {
namespace {

class BiomeTableTest : public ::testing::Test {
 protected:
  void SetUp() override { World::Get().Reset(); }
  void TearDown() override { World::Get().Reset(); }
};

TEST_F(BiomeTableTest, TextsNameTheirBiomeTypeOrNothing) {
  struct Case {
    const char* text;
    int id;
  };
  // Case, spaces, hyphens and underscores make no difference. A number counts only when it is an
  // id, so "7" gives 7 but "8" gives -1, as do the empty text and "woods", which is no full name.
  const Case cases[] = {{"WoodedHills", 0},
                        {"wooded-hills", 0},
                        {"Wooded Hills", 0},
                        {"GLACIER", 2},
                        {"rain_forest", 6},
                        {"Desert", 7},
                        {"0", 0},
                        {"7", 7},
                        {"8", -1},
                        {"12", -1},
                        {"moon", -1},
                        {"", -1},
                        {"woods", -1}};
  for (const Case& c : cases) EXPECT_EQ(ParseBiome(c.text), c.id) << "'" << c.text << "'";
  // Both names of every type lead back to it.
  for (int id = 0; id < BiomeTypeCount(); ++id) {
    EXPECT_EQ(ParseBiome(BiomeTypeName(id)), id);
    EXPECT_EQ(ParseBiome(BiomeTitle(id)), id);
  }
  // An id outside the table comes back as its digits instead of failing.
  EXPECT_EQ(BiomeTypeName(42), "42");
}

TEST_F(BiomeTableTest, EveryBiomeCarriesItsNamesAndWindAndTheListsFollowTheTable) {
  SceneObject* parent = World::Get().CreateObject("Biomes");
  std::vector<Biome*> biomes = AddBiomes(*parent);
  // Must hold before the loop, which indexes the list by id.
  ASSERT_EQ(static_cast<int>(biomes.size()), BiomeTypeCount());
  std::string titles, names;
  for (int id = 0; id < BiomeTypeCount(); ++id) {
    const Biome& b = *biomes[static_cast<size_t>(id)];
    SCOPED_TRACE(id);
    EXPECT_EQ(b.BiomeTypeId, id);
    EXPECT_EQ(static_cast<int>(b.BiomeType), id);
    EXPECT_EQ(b.TypeName, BiomeTypeName(id));
    EXPECT_EQ(b.Object().Name, BiomeTitle(id));
    // The wind range is optional, and one that is present may not be empty or negative.
    if (b.WindSpeed) {
      EXPECT_GE(b.WindSpeed->Min, 0.0f);
      EXPECT_LT(b.WindSpeed->Min, b.WindSpeed->Max);
    }
    titles += (id ? ", " : "") + std::to_string(id) + " " + BiomeTitle(id);
    names += (id ? ", " : "") + BiomeTypeName(id);
  }
  EXPECT_FALSE(biomes[static_cast<size_t>(BiomeType::Desert)]->WindSpeed) << "still air";
  EXPECT_EQ(BiomeTypeList(true), titles);
  EXPECT_EQ(BiomeTypeList(false), names);
  // The lab is a biome of the first type under its own name, with no wind of its own.
  Biome* lab = AddLabBiome(*World::Get().CreateObject("LabHolder"));
  EXPECT_EQ(lab->Object().Name, "Lab");
  EXPECT_EQ(lab->TypeName, BiomeTypeName(0));
  EXPECT_FALSE(lab->WindSpeed);
}

}  // namespace
}  // namespace kestrin
