#pragma once
// One landscape: its terrain noise, water, ground, trees, grass, fairways, sky and sun. Each
// biome sits on its own child object under HoleEngine.Biomes; its values come from
// assets/biomes.json (BiomeTable) and the scene builds the objects (src/scene/Biomes.cpp).
#include <memory>
#include <optional>
#include <string>

#include "model/CourseRecords.h"
#include "platform/Component.h"
#include "platform/Terrain.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"

namespace kestrin {

// A ground, grass or model asset: its name and the colour it shows without the asset.
struct AssetRef {
  std::string Name;
  Color Tint = Color::White();
};

// The range the hole's wind speed is drawn from.
struct WindRange {
  float Min = 0, Max = 0;
};

// What an editor sets for one landscape (assets/biomes.json, read by BiomeTable).
struct BiomeSettings {
  // None: still air, and no draw for the speed.
  std::optional<WindRange> WindSpeed;

  float SunIntensity = 3;
  Color SunColor = Color::White();
  // The sky's colours; the scene makes the biome's sky material from them.
  std::string SkyName;
  SkyGradient Sky;

  float PrimaryPerlinScale = 0.002f;
  float PrimaryHeightScale = 0.5f;
  bool SecondaryTerrainEnabled = true;
  float SecondaryPerlinScale = 0.08f;
  float SecondaryHeightScale = 0.005f;
  bool SecondaryBlended = false;
  float SecondaryBlendPerlinScale = 0.08f;
  float SecondaryBlendLevel = 0.5f;
  bool TertiaryTerrainEnabled = true;
  float TertiaryPerlinScale = 0.4f;
  float TertiaryHeightScale = 0.001f;
  bool TertiaryBlended = false;
  float TertiaryBlendPerlinScale = 0.08f;
  float TertiaryBlendLevel = 0.5f;

  float WaterChance = 0;
  float WaterHeight = 40;
  Color WaterColor = Color::Bytes(60, 110, 150);

  AssetRef splat0, splat1, splat2, splat3;
  float splatTileSize0 = 15, splatTileSize1 = 15, splatTileSize2 = 15, splatTileSize3 = 15;

  TreePrototype Tree0, Tree1, Tree2;
  // Object template names of the three tree colliders.
  std::string Tree0Collider = "Tree0Collider", Tree1Collider = "Tree1Collider", Tree2Collider = "Tree2Collider";
  float TreeFrequency = 44;
  float TreeSpacing = 11;
  float TreeDistance = 512;
  float TreeBillboardDistance = 60;
  float TreeCrossFadeLength = 10;
  int TreeMaximumFullLODCount = 2000;
  float TreeMinimumHeight = 0;
  float TeeObjectBuffer = 12;
  float BasketObjectBuffer = 12;

  AssetRef Detail0, Detail1, Detail2;
  float Detail1Scale = 1, Detail2Scale = 1, Detail3Scale = 1;
  float DetailFrequency = 8;

  bool VaryFairwayWidth = false;
  bool DrawActualFairways = false;
  int FairwayWidthMin = 4;
  int FairwayWidthMax = 12;
};

class Biome : public Component, public BiomeSettings {
 public:
  int BiomeTypeId = 0;
  kestrin::BiomeType BiomeType = kestrin::BiomeType::WoodedHills;
  std::string TypeName;  // the type's name, as the log and the menus show it ("WoodedHills")
  std::string Title;     // as a player reads it ("Wooded Hills")
  std::shared_ptr<Material> Skybox;
};

}  // namespace kestrin
