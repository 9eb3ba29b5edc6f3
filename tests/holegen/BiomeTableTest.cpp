/*
 * Checks the biome table through its public lookups. The packaged table must answer to type name,
 * title and id alike, while documents built in memory must either parse with their defaults filled
 * in or fail with a message that gives the place of the fault. The in-memory tests start from the
 * smallest accepted document, change one or two members, dump it to text and hand it to the parser
 * with the label test.json, which is why the expected messages begin with that name.
 */
#include "holegen/BiomeTable.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace kestrin {
namespace {

using json = nlohmann::json;

// Eight named types and a lab: the least the table accepts.
json Minimal() {
  json doc;
  // Gives TypeA to TypeH with the titles "Type A" to "Type H". The tests below count on this:
  // index 5 must be "Type F", and "TYPEB" must clash with index 1.
  for (int i = 0; i < 8; ++i) {
    const std::string letter(1, static_cast<char>('A' + i));  // names with a digit read as ids
    doc["Biomes"].push_back({{"Type", "Type" + letter}, {"Title", "Type " + letter}});
  }
  doc["Lab"] = {{"Type", "TypeA"}, {"Object", "Lab"}};
  return doc;
}

TEST(BiomeTableTest, ThePackagedTableNamesEveryTypeBothWays) {
  const BiomeTable& table = BiomeTable::Get();
  ASSERT_EQ(table.Count(), 8);
  for (const BiomeEntry& e : table.Entries()) {
    EXPECT_EQ(table.ParseName(e.TypeName), e.TypeId);
    EXPECT_EQ(table.ParseName(e.Title), e.TypeId);
    EXPECT_EQ(table.ParseName(std::to_string(e.TypeId)), e.TypeId);
    EXPECT_FALSE(e.Settings.SkyName.empty()) << e.TypeName;
    EXPECT_FALSE(e.Settings.Tree0.Model.empty()) << e.TypeName;
  }
  EXPECT_EQ(table.Of(0)->Title, "Wooded Hills");
  EXPECT_EQ(table.ParseName("wooded-hills"), 0);
  // Ids run from 0 to 7, so 8 is the first one past the end. A failed lookup returns -1 and does
  // not throw.
  for (const char* none : {"", "-1", "8", "12", "Moon"}) EXPECT_EQ(table.ParseName(none), -1) << none;
  EXPECT_EQ(table.Lab().ObjectName, "Lab");
  EXPECT_EQ(table.List(true).substr(0, 17), "0 Wooded Hills, 1");
}

TEST(BiomeTableTest, DefaultsApplyUnderEachBiomesOwnValues) {
  json doc = Minimal();
  doc["Defaults"] = {{"TreeSpacing", 21}, {"WaterHeight", 33}};
  doc["Biomes"][3]["TreeSpacing"] = 7.5;
  BiomeTable t = BiomeTable::Parse(doc.dump(), "test.json");
  EXPECT_FLOAT_EQ(t.Of(3)->Settings.TreeSpacing, 7.5f);
  EXPECT_FLOAT_EQ(t.Of(4)->Settings.TreeSpacing, 21.0f);
  EXPECT_FLOAT_EQ(t.Lab().Settings.WaterHeight, 33.0f);
  EXPECT_FALSE(t.Of(0)->Settings.WindSpeed.has_value());  // still air unless the file says
  // Minimal gives the biomes no Object member, so the object name falls back to the title.
  EXPECT_EQ(t.Of(5)->ObjectName, "Type F");
  EXPECT_EQ(t.Lab().TypeId, 0);
}

TEST(BiomeTableTest, EachFaultNamesTheFileAndTheField) {
  struct Case {
    const char* name;
    void (*spoil)(json&);
    const char* message;
  } cases[] = {
      {"unknown field", [](json& d) { d["Biomes"][2]["TreeSpaceing"] = 4; },
       "test.json.Biomes[2].TreeSpaceing: no such field"},
      {"text for a number", [](json& d) { d["Biomes"][1]["WaterHeight"] = "high"; },
       "test.json.Biomes[1].WaterHeight: expected a number"},
      {"fraction for a whole number", [](json& d) { d["Biomes"][0]["FairwayWidthMin"] = 4.5; },
       "test.json.Biomes[0].FairwayWidthMin: expected a whole number"},
      {"colour byte out of range", [](json& d) { d["Biomes"][6]["SunColor"] = {255, 256, 0}; },
       "test.json.Biomes[6].SunColor: expected a colour"},
      {"asset without a name", [](json& d) { d["Biomes"][4]["splat1"] = {{"Tint", {1, 2, 3}}}; },
       "test.json.Biomes[4].splat1.Name: missing"},
      {"wind the wrong way round", [](json& d) { d["Biomes"][2]["WindSpeed"] = {9, 3}; },
       "test.json.Biomes[2].WindSpeed: expected 0 <= least <= most"},
      {"seven biomes", [](json& d) { d["Biomes"].erase(7); }, "test.json.Biomes: expected 8 biomes"},
      {"a type twice", [](json& d) { d["Biomes"][5]["Type"] = "TYPEB"; }, "test.json.Biomes[5].Type: the same as Biomes[1]"},
      {"no title", [](json& d) { d["Biomes"][3].erase("Title"); }, "test.json.Biomes[3].Title: missing"},
      {"no lab", [](json& d) { d.erase("Lab"); }, "test.json.Lab: missing"},
      {"lab of no type", [](json& d) { d["Lab"]["Type"] = "Moon"; }, "test.json.Lab.Type: names no biome"},
      {"unknown top-level member", [](json& d) { d["Biome"] = 1; }, "test.json.Biome: no such field"},
  };
  for (const Case& c : cases) {
    // A fresh document for each case keeps one fault from hiding or adding to the next.
    json doc = Minimal();
    c.spoil(doc);
    try {
      BiomeTable::Parse(doc.dump(), "test.json");
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const std::runtime_error& e) {
      // Only part of the message is compared, so the parser may put more text around the place and
      // the reason.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
    }
  }
  // The JSON library's own parse error is not a std::runtime_error, so the table has to turn it
  // into one for this to pass.
  EXPECT_THROW(BiomeTable::Parse("{\"Biomes\": [", "test.json"), std::runtime_error);
  EXPECT_THROW(BiomeTable::Read("/nonexistent/biomes.json"), std::runtime_error);
}

}  // namespace
}  // namespace kestrin
