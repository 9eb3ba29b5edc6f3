#pragma once
// A fixed, hand-made hole: its images (512 x 512, read at pixel (x, z)), light, ground, trees,
// grass and the white and blue tee and basket spots.
//
// Image rows: a picture's coordinates count rows from its top, as a picture viewer shows them;
// the loaded texture's row 0 is the picture's bottom row. So a spot drawn at picture (X, Y)
// lies at x = X, z = 512 - Y, and the texture's pixel (x, z) is that same place: the spots land
// on the drawn fairway.
#include <memory>
#include <string>

#include "holegen/Biome.h"
#include "platform/Component.h"
#include "platform/render/Texture.h"

namespace kestrin {

class RealCourse : public Component {
 public:
  std::string Name = "Real Course";
  std::shared_ptr<Texture> HeightMap, FairwayMap, Tree1Map, Tree2Map, Tree3Map, DetailMap;

  float SunIntensity = 3;
  Color SunColor = Color::White();
  Color WaterColor = Color::White();
  std::shared_ptr<Material> Skybox;

  AssetRef splat0, splat1, splat2, splat3;
  float splatTileSize0 = 15, splatTileSize1 = 15, splatTileSize2 = 15, splatTileSize3 = 15;
  AssetRef Detail0, Detail1, Detail2;
  TreePrototype Tree0, Tree1, Tree2;
  std::string Tree0Collider, Tree1Collider, Tree2Collider;
  float TreeFrequency = 44;
  float TreeSpacing = 11;
  float TreeDensity = 1;
  float TreeDistance = 512;
  float TreeBillboardDistance = 60;
  float TreeCrossFadeLength = 10;
  int TreeMaximumFullLODCount = 2000;
  int DetailSeed = 0;
  float DetailFrequency = 2;
  bool EnabledWater = false;
  float WaterHeight = 40;
  float TeeMinimumHeight = 0, BasketMinimumHeight = 0, TreeMinimumHeight = 0;
  float Detail1Scale = 1, Detail2Scale = 1, Detail3Scale = 1;

  int WhiteTeeCoordX = 0, WhiteTeeCoordY = 0;
  int BlueTeeCoordX = 0, BlueTeeCoordY = 0;
  int WhiteBasketCoordX = 0, WhiteBasketCoordY = 0;
  int BlueBasketCoordX = 0, BlueBasketCoordY = 0;

  // Loads the five images (height, fairway, two tree maps, detail) from a folder of PNGs
  // named height.png, fairway.png, tree1.png, tree2.png, detail.png.
  void LoadImages(const std::string& folder);
  // Reads course.json (name, water, tree spacing and the spots) and the images of a folder.
  void LoadFolder(const std::string& folder);
  // Throws when an image is missing or not 512 x 512, or a spot lies outside the map.
  void Validate() const;
};

// Reads a PNG into a texture (row 0 = the picture's bottom row); throws when it cannot.
std::shared_ptr<Texture> LoadPngTexture(const std::string& path);
// Writes 8-bit RGB(A) pixels, top row first, as PNG; false when the file cannot be written.
bool WritePicture(const std::string& path, int width, int height, int channels, const unsigned char* pixels);

}  // namespace kestrin
