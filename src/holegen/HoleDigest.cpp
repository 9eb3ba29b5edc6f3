/*
 * Reduces a built hole to things that can be compared or looked at: 64-bit hashes of its data, a
 * JSON summary and four pictures. The hash and count functions read the terrain data or the tree
 * map, and HoleSummary gathers their results with the engine's own fields. WriteHolePictures works
 * out a colour for each pixel from the same data and hands it to a Canvas, which clips and stores
 * it. The engine needs a terrain, and its build stages should have run, since nothing here builds
 * what is absent.
 */
#include "holegen/HoleDigest.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "holegen/ColorManager.h"
#include "holegen/HoleEngine.h"
#include "holegen/RealCourse.h"
#include "platform/Terrain.h"

namespace kestrin {

namespace {
// Each byte is xored in before the multiplication, so the order of the bytes counts. Another start
// value or multiplier would change the hashes that tests have pinned.
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ull;
    }
  }
  // The bytes in memory are hashed, so 0.0 and -0.0 compare equal yet hash differently.
  void F(float v) { Bytes(&v, sizeof v); }
  void I(int32_t v) { Bytes(&v, sizeof v); }
};

nlohmann::ordered_json Spot(float x, float z) { return nlohmann::ordered_json{{"x", x}, {"z", z}}; }
}  // namespace

uint64_t HashHeights(const TerrainData& data) {
  Fnv f;
  // Mixed in first, so the grid's size counts as well as its samples.
  f.I(data.Resolution());
  const auto& h = data.HeightsRaw();
  f.Bytes(h.data(), h.size() * sizeof(float));
  return f.h;
}

uint64_t HashTrees(const TerrainData& data) {
  Fnv f;
  // Field by field, in planting order: the same trees in another order give another hash. Rotation
  // is left out, so a change to it does not show.
  for (const TreeInstance& t : data.TreeInstances()) {
    f.F(t.Position.x);
    f.F(t.Position.y);
    f.F(t.Position.z);
    f.F(t.WidthScale);
    f.F(t.HeightScale);
    f.I(t.PrototypeIndex);
  }
  return f.h;
}

uint64_t HashGrass(const TerrainData& data) {
  Fnv f;
  for (int k = 0; k < static_cast<int>(data.DetailPrototypes().size()); ++k) {
    const auto& layer = data.DetailLayer(k);
    f.Bytes(layer.data(), layer.size() * sizeof(int32_t));
  }
  return f.h;
}

uint64_t HashGround(const TerrainData& data) {
  Fnv f;
  f.I(data.AlphamapResolution());
  const auto& w = data.Alphamaps();
  f.Bytes(w.data(), w.size() * sizeof(float));
  return f.h;
}

uint64_t HashTreeMap(const HoleEngine& engine) {
  Fnv f;
  // Without a tree mapper the result is Fnv's start value, the same as for an empty list of cells.
  if (engine.treeMapper) {
    const auto& cells = engine.treeMapper->Cells();
    f.Bytes(cells.data(), cells.size() * sizeof(int));
  }
  return f.h;
}

std::string HexHash(uint64_t h) {
  // Sixteen digits and the closing zero. Leading zeros are kept, so 255 becomes 00000000000000ff
  // and the hashes line up.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

// Trees with an index outside 0 to 2 are left out, so the counts can add up to less than the
// number of trees.
std::array<int, 3> TreeCountPerKind(const TerrainData& data) {
  std::array<int, 3> n{0, 0, 0};
  for (const TreeInstance& t : data.TreeInstances())
    if (t.PrototypeIndex >= 0 && t.PrototypeIndex < 3) ++n[t.PrototypeIndex];
  return n;
}

// Adds up the cells' values, which for the 0 and 1 that FillDetailMap writes is the number of
// grown cells. Kinds without a layer stay 0.
std::array<int, 3> GrassCountPerKind(const TerrainData& data) {
  std::array<int, 3> n{0, 0, 0};
  for (int k = 0; k < std::min<int>(3, static_cast<int>(data.DetailPrototypes().size())); ++k)
    for (int32_t c : data.DetailLayer(k)) n[k] += c;
  return n;
}

// The terrain is dereferenced at once and must exist; a missing biome gives empty names and a
// water height of 0. The ordered JSON keeps keys as inserted, so moving a line changes the printed
// text.
nlohmann::ordered_json HoleSummary(const HoleEngine& e) {
  const TerrainData& data = e.HoleTerrain->Data;
  nlohmann::ordered_json j;
  j["seed"] = e.Seed;
  j["biome"] = e.CurrentBiome ? e.CurrentBiome->TypeName : "";
  j["biomeObject"] = e.CurrentBiome ? e.CurrentBiome->Name() : "";
  j["biomeTypeId"] = e.CurrentBiomeTypeId;
  j["realCourse"] = e.BuildRealCourse;
  j["water"] = e.WaterEnabled;
  j["waterHeight"] = e.CurrentBiome ? e.CurrentBiome->WaterHeight : 0.0f;
  j["spots"] = {{"redTee", Spot(e.redTee.PositionX, e.redTee.PositionZ)},
                {"whiteTee", Spot(e.whiteTee.PositionX, e.whiteTee.PositionZ)},
                {"blueTee", Spot(e.blueTee.PositionX, e.blueTee.PositionZ)},
                {"goldTee", Spot(e.goldTee.PositionX, e.goldTee.PositionZ)},
                {"redBasket", Spot(e.redBasket.PositionX, e.redBasket.PositionZ)},
                {"whiteBasket", Spot(e.whiteBasket.PositionX, e.whiteBasket.PositionZ)},
                {"blueBasket", Spot(e.blueBasket.PositionX, e.blueBasket.PositionZ)},
                {"goldBasket", Spot(e.goldBasket.PositionX, e.goldBasket.PositionZ)}};
  // Null when nothing was placed or the first handle is empty. The spots above are planned x and
  // z; this is where the object stands, height included.
  auto placed = [&](const auto& list) {
    if (list.empty() || !list.front()) return nlohmann::ordered_json();
    vec3 p = list.front()->GetTransform().Position();
    return nlohmann::ordered_json{{"x", p.x}, {"y", p.y}, {"z", p.z}};
  };
  j["tee"] = {{"length", static_cast<int>(e.CurrentTeeLength)}, {"position", placed(e.Tees)}};
  j["basket"] = {{"length", static_cast<int>(e.CurrentBasketLength)}, {"position", placed(e.Baskets)}};
  j["wind"] = {{"x", e.Wind.x}, {"y", e.Wind.y}, {"z", e.Wind.z}, {"strength", Magnitude(e.Wind)}};
  auto trees = TreeCountPerKind(data);
  auto grass = GrassCountPerKind(data);
  j["trees"] = {trees[0], trees[1], trees[2]};
  j["grass"] = {grass[0], grass[1], grass[2]};
  j["hashes"] = {{"heights", HexHash(HashHeights(data))},
                 {"trees", HexHash(HashTrees(data))},
                 {"grass", HexHash(HashGrass(data))},
                 {"ground", HexHash(HashGround(data))},
                 {"treeMap", HexHash(HashTreeMap(e))}};
  return j;
}

namespace {
struct Canvas {
  int w, h;
  std::vector<unsigned char> px;
  Canvas(int w, int h) : w(w), h(h), px(static_cast<size_t>(w) * h * 3, 0) {}
  // World (x, z) with z up the picture.
  void Set(int x, int z, Color c) {
    // Pixels off the picture are dropped, so shapes near an edge need no clipping of their own.
    // Rows are stored from the top: with h = 512, z = 0 lands in row 511.
    if (x < 0 || z < 0 || x >= w || z >= h) return;
    unsigned char* p = &px[(static_cast<size_t>(h - 1 - z) * w + x) * 3];
    // Shading can push a channel above 1, so it is clamped before the cast. Adding 0.5 rounds to
    // nearest: a channel of 0.5 gives 127.5 + 0.5 = 128.
    p[0] = static_cast<unsigned char>(std::clamp(c.r, 0.0f, 1.0f) * 255.0f + 0.5f);
    p[1] = static_cast<unsigned char>(std::clamp(c.g, 0.0f, 1.0f) * 255.0f + 0.5f);
    p[2] = static_cast<unsigned char>(std::clamp(c.b, 0.0f, 1.0f) * 255.0f + 0.5f);
  }
  void Disc(float cx, float cz, float r, Color c) {
    for (int z = static_cast<int>(cz - r); z <= static_cast<int>(cz + r) + 1; ++z)
      for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r) + 1; ++x)
        if ((x - cx) * (x - cx) + (z - cz) * (z - cz) <= r * r) Set(x, z, c);
  }
  void Square(float cx, float cz, int r, Color c) {
    for (int z = -r; z <= r; ++z)
      for (int x = -r; x <= r; ++x) Set(static_cast<int>(cx) + x, static_cast<int>(cz) + z, c);
  }
  void Line(float x0, float z0, float x1, float z1, Color c) {
    // One step more than the longer side, so neighbouring points lie less than a pixel apart and
    // leave no gap: (0, 0) to (10, 4) takes 11 steps. Equal ends still give 1, which keeps the
    // division below from being by zero.
    int steps = static_cast<int>(std::max(std::abs(x1 - x0), std::abs(z1 - z0))) + 1;
    for (int i = 0; i <= steps; ++i) {
      float t = static_cast<float>(i) / static_cast<float>(steps);
      Set(static_cast<int>(x0 + (x1 - x0) * t), static_cast<int>(z0 + (z1 - z0) * t), c);
    }
  }
  bool Write(const std::string& path) const { return WritePicture(path, w, h, 3, px.data()); }
};

Color Mix(Color a, Color b, float t) { return Lerp(a, b, t); }
Color Scale(Color a, float s) { return {a.r * s, a.g * s, a.b * s, 1}; }

// Light from the upper left of the picture, a little above the horizon.
float Shade(const TerrainData& d, int x, int z) {
  // 511 is the last pixel, so the picture's edges fall on 0 and 1 of the terrain. A normal
  // pointing straight up gives l of about 0.70 and a shade of about 0.87.
  vec3 n = d.InterpolatedNormal(static_cast<float>(x) / 511.0f, static_cast<float>(z) / 511.0f);
  float l = glm::dot(n, Normalize(vec3(-0.6f, 0.7f, 0.4f)));
  return std::clamp(0.35f + 0.75f * l, 0.2f, 1.15f);
}

// The weights FillAlphaMap writes for a sample add up to 1, so the weighted sum of tints needs no
// division.
Color GroundAt(const TerrainData& d, int x, int z) {
  Color c(0, 0, 0, 1);
  for (int k = 0; k < d.LayerCount(); ++k) {
    float w = d.Alpha(x, z, k);
    Color t = d.Prototypes()[k].Tint;
    c.r += t.r * w;
    c.g += t.g * w;
    c.b += t.b * w;
  }
  return c;
}
}  // namespace

bool WriteHolePictures(const HoleEngine& e, const std::string& folder) {
  namespace fs = std::filesystem;
  // With an error code a folder that cannot be made does not throw; the writes into it then fail
  // and turn `ok` false. The later pictures are still tried after a failed one.
  std::error_code ec;
  fs::create_directories(folder, ec);
  const TerrainData& d = e.HoleTerrain->Data;
  const float waterY = e.CurrentBiome ? e.CurrentBiome->WaterHeight : 0;
  const Color water = e.CurrentBiome ? e.CurrentBiome->WaterColor : Color::Bytes(60, 110, 150);
  // A pixel's x and z serve unscaled as indices into the heights, layer weights and tree map, and
  // the spots are drawn at their world coordinates. Changing this size alone would pull them
  // apart.
  const int n = 512;
  bool ok = true;

  // Heights: low green through brown to white peaks, hill-shaded, water in blue.
  Canvas heights(n, n);
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      float y = d.Height(x, z);
      // The ramp runs over heights 0 to 200 and its halves meet in brown at 100. A height of 50
      // gives t = 0.25, halfway from green to brown.
      float t = std::clamp(y / 200.0f, 0.0f, 1.0f);
      Color ramp = t < 0.5f ? Mix(Color::Bytes(70, 120, 60), Color::Bytes(150, 120, 80), t * 2)
                            : Mix(Color::Bytes(150, 120, 80), Color::Bytes(245, 245, 245), (t - 0.5f) * 2);
      Color c = Scale(ramp, Shade(d, x, z));
      // Deeper water is darker, up to a mix of 0.7, reached 21 units down (21 / 30).
      if (e.WaterEnabled && y < waterY)
        c = Mix(water, Color::Bytes(10, 30, 70), std::clamp((waterY - y) / 30.0f, 0.0f, 0.7f));
      heights.Set(x, z, c);
    }
  ok &= heights.Write((fs::path(folder) / "heights.png").string());

  Canvas tree(n, n);
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) tree.Set(x, z, e.IsWoods(x, z) ? Color::White() : Color::Black());
  ok &= tree.Write((fs::path(folder) / "treemap.png").string());

  Canvas ground(n, n);
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) ground.Set(x, z, GroundAt(d, x, z));
  ok &= ground.Write((fs::path(folder) / "ground.png").string());

  // Overview: shaded ground, open fairway lighter, water, grass, trees, then the spots.
  Canvas over(n, n);
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      float y = d.Height(x, z);
      Color c = GroundAt(d, x, z);
      if (!e.IsWoods(x, z)) c = Mix(c, Color::Bytes(150, 205, 110), 0.55f);
      bool grass = false;
      for (int k = 0; k < std::min<int>(3, static_cast<int>(d.DetailPrototypes().size())); ++k)
        if (d.DetailLayer(k)[static_cast<size_t>(z) * d.DetailResolution() + x]) {
          c = Mix(c, d.DetailPrototypes()[k].HealthyColor, 0.35f);
          grass = true;
        }
      (void)grass;
      // Shaded after the grass is mixed in but before the water, which replaces the colour and so
      // stays flat.
      c = Scale(c, Shade(d, x, z));
      if (e.WaterEnabled && y < waterY) c = water;
      over.Set(x, z, c);
    }
  for (const TreeInstance& t : d.TreeInstances()) {
    const auto& protos = d.TreePrototypes();
    Color foliage = t.PrototypeIndex < static_cast<int>(protos.size()) ? protos[t.PrototypeIndex].Foliage
                                                                       : Color::Bytes(40, 90, 40);
    // Tree positions are fractions of the terrain's size: 0.25 of 512 is pixel 128.
    float px = t.Position.x * d.Size().x, pz = t.Position.z * d.Size().z;
    // The wider, darker disc goes first and stays visible as a rim around the foliage.
    over.Disc(px, pz, 1.8f * t.WidthScale, Scale(foliage, 0.6f));
    over.Disc(px, pz, 1.2f * t.WidthScale, foliage);
  }
  ColorManager colors;  // defaults only; not entered into the world
  // Both arrays follow the numbering of the tee and basket lengths, red, white, blue, gold, as
  // StagePlacements does; the loop below compares k with those numbers.
  const TeeData* tees[4] = {&e.redTee, &e.whiteTee, &e.blueTee, &e.goldTee};
  const BasketData* baskets[4] = {&e.redBasket, &e.whiteBasket, &e.blueBasket, &e.goldBasket};
  // StagePlacements fills these lists, so before it has run there is no line. Drawn ahead of the
  // markers, which then cover its ends.
  if (!e.CurrentHole.Tees.empty() && !e.CurrentHole.Baskets.empty()) {
    const TeeData& t = e.CurrentHole.Tees.front();
    const BasketData& b = e.CurrentHole.Baskets.front();
    over.Line(t.PositionX, t.PositionZ, b.PositionX, b.PositionZ, Color::Bytes(250, 250, 200));
  }
  for (int k = 0; k < 4; ++k) {
    bool played = k == static_cast<int>(e.CurrentTeeLength);
    // A black shape one pixel larger on each side outlines the coloured one. The played tee is 9
    // pixels across with its outline, the others 7.
    over.Square(tees[k]->PositionX, tees[k]->PositionZ, played ? 4 : 3, Color::Black());
    over.Square(tees[k]->PositionX, tees[k]->PositionZ, played ? 3 : 2, colors.TeeColor(k));
    bool playedBasket = k == static_cast<int>(e.CurrentBasketLength);
    over.Disc(baskets[k]->PositionX, baskets[k]->PositionZ, playedBasket ? 5.0f : 4.0f, Color::Black());
    over.Disc(baskets[k]->PositionX, baskets[k]->PositionZ, playedBasket ? 3.8f : 2.8f, colors.BasketColor(k));
  }
  ok &= over.Write((fs::path(folder) / "overview.png").string());
  return ok;
}

}  // namespace kestrin
