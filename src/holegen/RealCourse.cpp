/*
 * Reads a fixed hole from a folder and checks it before use. LoadFolder takes the settings and the
 * tee and basket spots from course.json, then hands the same folder to LoadImages, which turns
 * five PNG files into textures through LoadPngTexture. Reading does not judge the values: Validate
 * is a separate call that tests image sizes, spots and tree spacing. Failures on this path throw
 * Error, while WritePicture, the PNG writer, logs and returns false.
 */
#include "holegen/RealCourse.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/Log.h"

// The one place the PNG reader and writer are compiled; static, so the render layer's own copy
// cannot clash with it.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace kestrin {

// Asks the decoder for 4 channels whatever the file holds, so the copy below can step 4 bytes a
// pixel even for a grey image.
std::shared_ptr<Texture> LoadPngTexture(const std::string& path) {
  int w = 0, h = 0, channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) throw Error("Cannot read the image \"" + path + "\": " + stbi_failure_reason());
  auto tex = std::make_shared<Texture>(w, h);
  tex->Name = std::filesystem::path(path).stem().string();
  tex->LinearData = true;
  std::vector<Color> pixels(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    // PNG rows come top first and the texture is filled bottom row first, so rows are flipped:
    // with h = 512, y = 0 reads file row 511.
    const unsigned char* row = data + static_cast<size_t>(h - 1 - y) * w * 4;
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = row + x * 4;
      pixels[static_cast<size_t>(y) * w + x] = Color::Bytes(p[0], p[1], p[2], p[3]);
    }
  }
  stbi_image_free(data);
  tex->SetPixels(std::move(pixels));
  tex->Apply();
  return tex;
}

// `pixels` must be tightly packed, top row first: the stride passed is width * channels, with no
// padding between rows.
bool WritePicture(const std::string& path, int width, int height, int channels, const unsigned char* pixels) {
  if (!stbi_write_png(path.c_str(), width, height, channels, pixels, width * channels)) {
    Log::Error("Cannot write the picture \"" + path + "\".");
    return false;
  }
  return true;
}

// Maps are replaced one by one, so a throw at a later file leaves the earlier ones already
// changed.
void RealCourse::LoadImages(const std::string& folder) {
  namespace fs = std::filesystem;
  fs::path f(folder);
  HeightMap = LoadPngTexture((f / "height.png").string());
  FairwayMap = LoadPngTexture((f / "fairway.png").string());
  Tree1Map = LoadPngTexture((f / "tree1.png").string());
  Tree2Map = LoadPngTexture((f / "tree2.png").string());
  DetailMap = LoadPngTexture((f / "detail.png").string());
}

void RealCourse::LoadFolder(const std::string& folder) {
  std::filesystem::path file = std::filesystem::path(folder) / "course.json";
  std::ifstream in(file);
  if (!in) throw Error("Cannot open \"" + file.string() + "\".");
  nlohmann::json j;
  try {
    in >> j;
    // An absent optional key keeps the field's present value; the spots below use at(), so a
    // missing coordinate throws. A wrong type throws for either kind.
    Name = j.value("Name", Name);
    EnabledWater = j.value("EnabledWater", EnabledWater);
    TreeSpacing = j.value("TreeSpacing", TreeSpacing);
    TreeFrequency = j.value("TreeFrequency", TreeFrequency);
    WhiteTeeCoordX = j.at("WhiteTeeCoordX").get<int>();
    WhiteTeeCoordY = j.at("WhiteTeeCoordY").get<int>();
    BlueTeeCoordX = j.at("BlueTeeCoordX").get<int>();
    BlueTeeCoordY = j.at("BlueTeeCoordY").get<int>();
    WhiteBasketCoordX = j.at("WhiteBasketCoordX").get<int>();
    WhiteBasketCoordY = j.at("WhiteBasketCoordY").get<int>();
    BlueBasketCoordX = j.at("BlueBasketCoordX").get<int>();
    BlueBasketCoordY = j.at("BlueBasketCoordY").get<int>();
  } catch (const nlohmann::json::exception& e) {
    throw Error("\"" + file.string() + "\" is not a course description: " + e.what());
  }
  LoadImages(folder);
}

// Stops at the first problem found. Images are tested for presence before their size is read.
void RealCourse::Validate() const {
  auto check = [&](const std::shared_ptr<Texture>& t, const char* what) {
    if (!t) throw Error("Real course \"" + Name + "\" has no " + what + " image.");
    if (t->Width() != 512 || t->Height() != 512)
      throw Error("Real course \"" + Name + "\": the " + what + " image is " + std::to_string(t->Width()) + " x " +
                  std::to_string(t->Height()) + ", not 512 x 512.");
  };
  check(HeightMap, "height");
  check(FairwayMap, "fairway");
  check(Tree1Map, "first tree");
  check(Tree2Map, "second tree");
  check(DetailMap, "detail");
  // A spot needs its whole flattening disc (radius 20) and its clearances on the map.
  auto spot = [&](int x, int y, const char* what) {
    // Both ends are allowed: 20 - 20 = 0 and 492 + 20 = 512, so the disc stays within 0..512.
    if (x < 20 || x > 492 || y < 20 || y > 492)
      throw Error("Real course \"" + Name + "\": the " + what + " (" + std::to_string(x) + ", " + std::to_string(y) +
                  ") lies outside 20..492 of the map.");
  };
  spot(WhiteTeeCoordX, WhiteTeeCoordY, "white tee");
  spot(BlueTeeCoordX, BlueTeeCoordY, "blue tee");
  spot(WhiteBasketCoordX, WhiteBasketCoordY, "white basket");
  spot(BlueBasketCoordX, BlueBasketCoordY, "blue basket");
  // Spacing matters only when trees are planted, so a frequency of 0 passes with any spacing.
  if (!(TreeSpacing > 0) && TreeFrequency > 0)
    throw Error("Real course \"" + Name + "\": the tree spacing must be above 0.");
}

}  // namespace kestrin
