#include "scene/Biomes.h"

#include <cctype>
#include <iterator>

#include "holegen/Biome.h"
#include "platform/SceneObject.h"
#include "platform/World.h"
#include "platform/render/Material.h"

namespace kestrin {

namespace {
// Every biome type's names, in BiomeType order: the only place they are written.
struct BiomeNames {
  BiomeType Type;
  const char* TypeName;  // the enumeration member's name
  const char* Title;     // as a player reads it
};
constexpr BiomeNames kNames[] = {{BiomeType::WoodedHills, "WoodedHills", "Wooded Hills"},
                                 {BiomeType::Wasteland, "Wasteland", "Wasteland"},
                                 {BiomeType::Glacier, "Glacier", "Glacier"},
                                 {BiomeType::Tropics, "Tropics", "Tropics"},
                                 {BiomeType::Pines, "Pines", "Pines"},
                                 {BiomeType::Swampland, "Swampland", "Swampland"},
                                 {BiomeType::Rainforest, "Rainforest", "Rainforest"},
                                 {BiomeType::Desert, "Desert", "Desert"}};
constexpr int kTypeCount = static_cast<int>(std::size(kNames));

const BiomeNames* NamesOf(int typeId) { return typeId >= 0 && typeId < kTypeCount ? &kNames[typeId] : nullptr; }

// Letters and digits only, lower case: "Wooded Hills", "wooded-hills" and "WoodedHills" meet.
std::string Folded(const std::string& text) {
  std::string t;
  for (char c : text)
    if (std::isalnum(static_cast<unsigned char>(c)))
      t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t;
}

Color Rgb(int r, int g, int b) { return Color::Bytes(r, g, b); }

std::shared_ptr<Material> Sky(const std::string& name, Color top, Color horizon, Color ground) {
  SkyGradient g;
  g.Top = top;
  g.Horizon = horizon;
  g.Ground = ground;
  return Material::MakeSky(name, g);
}

Biome& Make(SceneObject& parent, BiomeType type, const std::string& objectName = {}) {
  const int id = static_cast<int>(type);
  SceneObject* o =
      parent.GetWorld().CreateObject(objectName.empty() ? BiomeTitle(id) : objectName, &parent.GetTransform());
  Biome* b = o->AddComponent<Biome>();
  b->BiomeType = type;
  b->BiomeTypeId = id;
  b->TypeName = BiomeTypeName(id);
  return *b;
}

void Ground(Biome& b, AssetRef fairway, AssetRef flat, AssetRef slope, AssetRef cliff) {
  b.splat0 = std::move(fairway);
  b.splat1 = std::move(flat);
  b.splat2 = std::move(slope);
  b.splat3 = std::move(cliff);
  b.splatTileSize0 = 8;
  b.splatTileSize1 = 15;
  b.splatTileSize2 = 20;
  b.splatTileSize3 = 25;
}

void Trees(Biome& b, TreePrototype t0, TreePrototype t1, TreePrototype t2) {
  b.Tree0 = std::move(t0);
  b.Tree1 = std::move(t1);
  b.Tree2 = std::move(t2);
}

void Grass(Biome& b, AssetRef d0, AssetRef d1, AssetRef d2) {
  b.Detail0 = std::move(d0);
  b.Detail1 = std::move(d1);
  b.Detail2 = std::move(d2);
}
}  // namespace

int BiomeTypeCount() { return kTypeCount; }

std::string BiomeTypeName(int typeId) {
  const BiomeNames* n = NamesOf(typeId);
  return n ? n->TypeName : std::to_string(typeId);
}

std::string BiomeTitle(int typeId) {
  const BiomeNames* n = NamesOf(typeId);
  return n ? n->Title : std::to_string(typeId);
}

int ParseBiome(const std::string& text) {
  // A number is the whole text: "-1" is no biome 1.
  if (text.find_first_of("0123456789") != std::string::npos)
    return text.size() == 1 && text[0] - '0' < kTypeCount ? text[0] - '0' : -1;
  const std::string t = Folded(text);
  for (const BiomeNames& n : kNames)
    if (t == Folded(n.TypeName) || t == Folded(n.Title)) return static_cast<int>(n.Type);
  return -1;
}

std::string BiomeTypeList(bool titles) {
  std::string out;
  for (const BiomeNames& n : kNames) {
    if (!out.empty()) out += ", ";
    if (titles) out += std::to_string(static_cast<int>(n.Type)) + " ";
    out += titles ? n.Title : n.TypeName;
  }
  return out;
}

std::vector<Biome*> AddBiomes(SceneObject& parent) {
  std::vector<Biome*> out;

  {  // Wooded Hills: soft green hills under broad-leaved woods, the odd pond, a light breeze.
    Biome& b = Make(parent, BiomeType::WoodedHills);
    b.WindSpeed = WindRange{0, 6};
    b.PrimaryPerlinScale = 0.0025f;
    b.PrimaryHeightScale = 0.45f;
    b.SecondaryPerlinScale = 0.05f;
    b.SecondaryHeightScale = 0.006f;
    b.WaterChance = 0.15f;
    b.WaterHeight = 62;
    b.WaterColor = Rgb(62, 104, 122);
    Ground(b, {"fairway_grass", Rgb(112, 170, 72)}, {"meadow_grass", Rgb(86, 140, 58)},
           {"forest_floor", Rgb(104, 96, 60)}, {"rock_grey", Rgb(120, 116, 108)});
    Trees(b, {"oak", Rgb(92, 66, 44), Rgb(58, 112, 46)}, {"birch", Rgb(210, 205, 190), Rgb(110, 150, 60)},
          {"maple", Rgb(86, 58, 40), Rgb(150, 110, 40)});
    Grass(b, {"grass_tuft", Rgb(100, 150, 60)}, {"fern", Rgb(70, 120, 50)}, {"wild_flowers", Rgb(190, 170, 90)});
    b.TreeSpacing = 9;
    b.TreeMinimumHeight = 65;  // a little above the water: no trees on the pond bed
    b.DetailFrequency = 8;
    b.VaryFairwayWidth = true;
    b.DrawActualFairways = true;
    b.FairwayWidthMin = 6;
    b.FairwayWidthMax = 13;
    b.SunIntensity = 3;
    b.SunColor = Rgb(255, 246, 228);
    b.Skybox = Sky("sky_wooded_hills", Rgb(78, 128, 204), Rgb(196, 220, 238), Rgb(96, 110, 90));
    out.push_back(&b);
  }
  {  // Wasteland: broken, rocky badlands with a few dead trees and dust in the air.
    Biome& b = Make(parent, BiomeType::Wasteland);
    b.WindSpeed = WindRange{3, 10};
    b.PrimaryPerlinScale = 0.003f;
    b.PrimaryHeightScale = 0.4f;
    b.SecondaryPerlinScale = 0.03f;
    b.SecondaryHeightScale = 0.03f;
    b.SecondaryBlended = true;
    b.SecondaryBlendPerlinScale = 0.01f;
    b.SecondaryBlendLevel = 0.5f;
    b.TertiaryPerlinScale = 0.3f;
    b.TertiaryHeightScale = 0.002f;
    b.WaterChance = 0;
    Ground(b, {"dry_grass", Rgb(150, 140, 96)}, {"cracked_earth", Rgb(138, 112, 84)}, {"gravel", Rgb(118, 104, 92)},
           {"rock_red", Rgb(130, 84, 62)});
    Trees(b, {"dead_tree", Rgb(96, 84, 74), Rgb(110, 100, 86)}, {"scrub", Rgb(90, 76, 60), Rgb(120, 118, 70)},
          {"dead_pine", Rgb(84, 72, 62), Rgb(100, 96, 70)});
    Grass(b, {"dry_tuft", Rgb(170, 150, 100)}, {"thorn_bush", Rgb(120, 110, 80)}, {"tumbleweed", Rgb(150, 128, 90)});
    b.TreeSpacing = 15;
    b.TreeFrequency = 44;
    b.DetailFrequency = 4;
    b.VaryFairwayWidth = true;
    b.DrawActualFairways = true;
    b.FairwayWidthMin = 8;
    b.FairwayWidthMax = 16;
    b.SunIntensity = 3.2f;
    b.SunColor = Rgb(255, 222, 180);
    b.Skybox = Sky("sky_wasteland", Rgb(150, 140, 130), Rgb(220, 190, 150), Rgb(110, 90, 70));
    out.push_back(&b);
  }
  {  // Glacier: tall icy ridges, blue meltwater lakes, scattered firs, hard cold wind.
    Biome& b = Make(parent, BiomeType::Glacier);
    b.WindSpeed = WindRange{7, 15};
    b.PrimaryPerlinScale = 0.0035f;
    b.PrimaryHeightScale = 0.65f;
    b.SecondaryPerlinScale = 0.02f;
    b.SecondaryHeightScale = 0.012f;
    b.TertiaryPerlinScale = 0.25f;
    b.TertiaryHeightScale = 0.0015f;
    b.WaterChance = 0.3f;
    b.WaterHeight = 70;
    b.WaterColor = Rgb(120, 190, 220);
    Ground(b, {"packed_snow", Rgb(236, 242, 246)}, {"snow", Rgb(222, 230, 238)}, {"ice", Rgb(170, 200, 222)},
           {"rock_dark", Rgb(90, 96, 104)});
    Trees(b, {"snow_fir", Rgb(70, 56, 46), Rgb(46, 80, 70)}, {"small_fir", Rgb(70, 56, 46), Rgb(56, 92, 80)},
          {"ice_rock", Rgb(160, 180, 196), Rgb(200, 220, 234)});
    Grass(b, {"frost_grass", Rgb(190, 206, 200)}, {"snow_tuft", Rgb(230, 236, 240)}, {"lichen", Rgb(150, 170, 150)});
    b.TreeSpacing = 14;
    b.TreeMinimumHeight = 73;
    b.DetailFrequency = 3;
    b.VaryFairwayWidth = true;
    b.DrawActualFairways = true;
    b.FairwayWidthMin = 7;
    b.FairwayWidthMax = 14;
    b.SunIntensity = 3.6f;
    b.SunColor = Rgb(230, 240, 255);
    b.Skybox = Sky("sky_glacier", Rgb(96, 150, 214), Rgb(224, 236, 246), Rgb(180, 190, 200));
    out.push_back(&b);
  }
  {  // Tropics: low sandy islands in a turquoise sea, palms, warm sun, sea breeze.
    Biome& b = Make(parent, BiomeType::Tropics);
    b.WindSpeed = WindRange{3, 10};
    b.PrimaryPerlinScale = 0.004f;
    b.PrimaryHeightScale = 0.3f;
    b.SecondaryPerlinScale = 0.04f;
    b.SecondaryHeightScale = 0.004f;
    b.WaterChance = 0.8f;
    b.WaterHeight = 52;
    b.WaterColor = Rgb(40, 180, 190);
    Ground(b, {"island_grass", Rgb(130, 190, 80)}, {"sand", Rgb(232, 214, 160)}, {"sand_dark", Rgb(196, 172, 120)},
           {"coral_rock", Rgb(170, 150, 130)});
    Trees(b, {"palm", Rgb(140, 110, 70), Rgb(70, 150, 60)}, {"coconut_palm", Rgb(150, 120, 80), Rgb(90, 170, 70)},
          {"banana_plant", Rgb(110, 130, 60), Rgb(110, 180, 60)});
    Grass(b, {"beach_grass", Rgb(170, 190, 100)}, {"tropical_flowers", Rgb(230, 110, 120)}, {"fern", Rgb(80, 160, 70)});
    b.TreeSpacing = 12;
    b.TreeMinimumHeight = 55;
    b.DetailFrequency = 6;
    b.VaryFairwayWidth = true;
    b.DrawActualFairways = true;
    b.FairwayWidthMin = 6;
    b.FairwayWidthMax = 14;
    b.SunIntensity = 3.8f;
    b.SunColor = Rgb(255, 244, 214);
    b.Skybox = Sky("sky_tropics", Rgb(40, 120, 220), Rgb(170, 220, 240), Rgb(90, 150, 160));
    out.push_back(&b);
  }
  {  // Pines: steep hills thick with conifers, narrow corridors and the strongest wind.
    Biome& b = Make(parent, BiomeType::Pines);
    b.WindSpeed = WindRange{12, 20};
    b.PrimaryPerlinScale = 0.003f;
    b.PrimaryHeightScale = 0.55f;
    b.SecondaryPerlinScale = 0.06f;
    b.SecondaryHeightScale = 0.006f;
    b.WaterChance = 0.1f;
    b.WaterHeight = 60;
    b.WaterColor = Rgb(44, 80, 90);
    Ground(b, {"short_grass", Rgb(96, 140, 70)}, {"pine_needles", Rgb(110, 90, 60)}, {"moss", Rgb(80, 110, 60)},
           {"rock_grey", Rgb(110, 110, 110)});
    Trees(b, {"pine", Rgb(80, 60, 44), Rgb(36, 76, 48)}, {"spruce", Rgb(76, 56, 42), Rgb(30, 66, 44)},
          {"tall_pine", Rgb(86, 64, 46), Rgb(44, 84, 52)});
    Grass(b, {"fern", Rgb(70, 110, 50)}, {"grass_tuft", Rgb(90, 126, 60)}, {"blueberry_bush", Rgb(60, 90, 70)});
    b.TreeSpacing = 7;
    b.DetailFrequency = 8;
    b.TreeMinimumHeight = 63;
    b.VaryFairwayWidth = false;
    b.DrawActualFairways = true;
    // Wide enough that the red and gold lines, which are not carved, still run mostly in the
    // open beside the white and blue fairways; corridors of one width keep the pines close.
    b.FairwayWidthMin = 9;
    b.FairwayWidthMax = 14;
    b.SunIntensity = 2.6f;
    b.SunColor = Rgb(240, 244, 255);
    b.Skybox = Sky("sky_pines", Rgb(90, 120, 160), Rgb(190, 205, 215), Rgb(70, 80, 70));
    out.push_back(&b);
  }
  {  // Swampland: flat, always wet, islands of mud and reeds under a grey-green sky.
    Biome& b = Make(parent, BiomeType::Swampland);
    b.WindSpeed = WindRange{5, 15};
    b.PrimaryPerlinScale = 0.005f;
    b.PrimaryHeightScale = 0.16f;
    b.SecondaryPerlinScale = 0.05f;
    b.SecondaryHeightScale = 0.01f;
    b.SecondaryBlended = true;
    b.SecondaryBlendPerlinScale = 0.02f;
    b.SecondaryBlendLevel = 0.45f;
    b.WaterChance = 1;
    b.WaterHeight = 30;
    b.WaterColor = Rgb(70, 84, 56);
    Ground(b, {"swamp_grass", Rgb(104, 124, 66)}, {"mud", Rgb(92, 82, 56)}, {"wet_moss", Rgb(72, 92, 56)},
           {"peat", Rgb(64, 56, 44)});
    Trees(b, {"cypress", Rgb(80, 70, 56), Rgb(70, 96, 56)}, {"willow", Rgb(90, 80, 60), Rgb(110, 130, 70)},
          {"dead_tree", Rgb(70, 64, 56), Rgb(90, 90, 70)});
    Grass(b, {"reeds", Rgb(130, 140, 80)}, {"cattail", Rgb(110, 100, 60)}, {"marsh_grass", Rgb(100, 130, 70)});
    b.TreeSpacing = 10;
    b.TreeMinimumHeight = 32;
    b.DetailFrequency = 10;
    b.VaryFairwayWidth = true;
    b.DrawActualFairways = true;
    b.FairwayWidthMin = 5;
    b.FairwayWidthMax = 12;
    b.SunIntensity = 2;
    b.SunColor = Rgb(230, 236, 210);
    b.Skybox = Sky("sky_swamp", Rgb(110, 124, 120), Rgb(180, 190, 170), Rgb(70, 80, 60));
    out.push_back(&b);
  }
  {  // Rainforest: steep jungle ridges, a dense canopy of big trees, rivers in the valleys.
    Biome& b = Make(parent, BiomeType::Rainforest);
    b.WindSpeed = WindRange{5, 15};
    b.PrimaryPerlinScale = 0.0035f;
    b.PrimaryHeightScale = 0.5f;
    b.SecondaryPerlinScale = 0.025f;
    b.SecondaryHeightScale = 0.02f;
    b.SecondaryBlended = true;
    b.SecondaryBlendPerlinScale = 0.015f;
    b.SecondaryBlendLevel = 0.5f;
    b.WaterChance = 0.4f;
    b.WaterHeight = 62;
    b.WaterColor = Rgb(70, 100, 70);
    Ground(b, {"jungle_grass", Rgb(70, 150, 56)}, {"leaf_litter", Rgb(80, 96, 44)}, {"red_earth", Rgb(130, 80, 50)},
           {"mossy_rock", Rgb(80, 100, 70)});
    Trees(b, {"kapok", Rgb(110, 96, 70), Rgb(40, 110, 40)}, {"jungle_palm", Rgb(100, 86, 60), Rgb(50, 130, 50)},
          {"strangler_fig", Rgb(90, 80, 60), Rgb(30, 96, 36)});
    Grass(b, {"jungle_fern", Rgb(50, 130, 50)}, {"broad_leaf", Rgb(40, 110, 40)}, {"orchid", Rgb(200, 90, 160)});
    b.TreeSpacing = 7;
    b.DetailFrequency = 12;
    b.TreeMinimumHeight = 65;
    b.VaryFairwayWidth = true;
    b.DrawActualFairways = true;
    b.FairwayWidthMin = 5;
    b.FairwayWidthMax = 11;
    b.SunIntensity = 2.8f;
    b.SunColor = Rgb(255, 250, 220);
    b.Skybox = Sky("sky_rainforest", Rgb(90, 140, 180), Rgb(200, 220, 210), Rgb(60, 90, 60));
    out.push_back(&b);
  }
  {  // Desert: rolling dunes, the odd cactus, blinding sun and still air.
    Biome& b = Make(parent, BiomeType::Desert);
    // No WindSpeed: the desert's air is still.
    b.PrimaryPerlinScale = 0.003f;
    b.PrimaryHeightScale = 0.35f;
    b.SecondaryPerlinScale = 0.015f;
    b.SecondaryHeightScale = 0.03f;
    b.TertiaryPerlinScale = 0.5f;
    b.TertiaryHeightScale = 0.0005f;
    b.WaterChance = 0;
    Ground(b, {"packed_sand", Rgb(214, 180, 120)}, {"sand", Rgb(230, 200, 140)}, {"sand_ripples", Rgb(210, 170, 110)},
           {"sandstone", Rgb(190, 130, 80)});
    Trees(b, {"saguaro_cactus", Rgb(80, 120, 60), Rgb(90, 140, 70)},
          {"barrel_cactus", Rgb(90, 130, 60), Rgb(110, 150, 70)}, {"joshua_tree", Rgb(110, 96, 70), Rgb(120, 140, 80)});
    Grass(b, {"desert_scrub", Rgb(170, 160, 100)}, {"dry_tuft", Rgb(190, 170, 110)},
          {"desert_flowers", Rgb(220, 160, 90)});
    b.TreeSpacing = 18;
    b.DetailFrequency = 2;
    b.VaryFairwayWidth = true;
    b.DrawActualFairways = true;
    b.FairwayWidthMin = 8;
    b.FairwayWidthMax = 16;
    b.SunIntensity = 4;
    b.SunColor = Rgb(255, 236, 200);
    b.Skybox = Sky("sky_desert", Rgb(80, 140, 220), Rgb(236, 220, 190), Rgb(200, 170, 120));
    out.push_back(&b);
  }
  return out;
}

Biome* AddLabBiome(SceneObject& parent) {
  // The lab: a gentle grey test ground with a plain fairway along the diagonal.
  // Of the Wooded Hills type, so logs and summaries name it so; the hole's wind follows the
  // type asked for, not the lab.
  Biome& b = Make(parent, BiomeType::WoodedHills, "Lab");
  b.PrimaryPerlinScale = 0.002f;
  b.PrimaryHeightScale = 0.1f;
  b.SecondaryTerrainEnabled = false;
  b.TertiaryTerrainEnabled = false;
  b.WaterChance = 0;
  Ground(b, {"lab_fairway", Rgb(150, 170, 150)}, {"lab_floor", Rgb(170, 170, 170)}, {"lab_slope", Rgb(140, 140, 150)},
         {"lab_wall", Rgb(110, 110, 120)});
  Trees(b, {"lab_column", Rgb(200, 200, 200), Rgb(120, 160, 200)}, {"lab_cone", Rgb(200, 200, 200), Rgb(200, 140, 90)},
        {"lab_box", Rgb(200, 200, 200), Rgb(140, 200, 120)});
  Grass(b, {"lab_tuft", Rgb(150, 180, 150)}, {"lab_tuft", Rgb(150, 180, 150)}, {"lab_tuft", Rgb(150, 180, 150)});
  b.TreeSpacing = 16;
  b.DetailFrequency = 0;
  b.VaryFairwayWidth = false;
  b.DrawActualFairways = false;
  b.FairwayWidthMin = 10;
  b.FairwayWidthMax = 12;
  b.SunIntensity = 3;
  b.SunColor = Color::White();
  b.Skybox = Sky("sky_lab", Rgb(150, 160, 175), Rgb(215, 218, 222), Rgb(120, 120, 120));
  return &b;
}

}  // namespace kestrin
