#include "holegen/HoleEngine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>

#include "core/LogManager.h"
#include "flight/Flyer.h"
#include "platform/Log.h"
#include "platform/Noise.h"
#include "platform/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"

namespace kestrin {

namespace {
float Distance2D(float ax, float az, float bx, float bz) {
  float dx = ax - bx, dz = az - bz;
  return std::sqrt(dx * dx + dz * dz);
}

bool PureWhite(const Color& c) { return c.r == 1.0f && c.g == 1.0f && c.b == 1.0f; }
}  // namespace

// The stage table lives in the .cpp so the private stage functions stay private.
struct HoleEngineStages {
  struct Stage {
    const char* name;
    void (HoleEngine::*run)();
  };
  static const std::vector<Stage>& All() {
    static const std::vector<Stage> stages = {{"Spots and water", &HoleEngine::StageSpots},
                                              {"Heights", &HoleEngine::StageHeights},
                                              {"Surface", &HoleEngine::StageSurface},
                                              {"Tee and basket", &HoleEngine::StagePlacements},
                                              {"Tree map", &HoleEngine::StageTreeMap},
                                              {"Trees", &HoleEngine::StageTrees},
                                              {"Grass", &HoleEngine::StageGrass},
                                              {"Tree colliders", &HoleEngine::StageColliders},
                                              {"Wind, sky and sun", &HoleEngine::StageWindAndSky}};
    return stages;
  }
};

int HoleEngine::BuildStageCount() { return static_cast<int>(HoleEngineStages::All().size()); }

std::string HoleEngine::BuildStageName(int stage) {
  auto& all = HoleEngineStages::All();
  return stage >= 0 && stage < static_cast<int>(all.size()) ? all[stage].name : std::string();
}

// ---- Init ----------------------------------------------------------------------------------

void HoleEngine::Init(const HoleRequest& request) {
  CurrentHole = request.Hole;
  Seed = request.Hole.HoleSeed;
  CurrentBiomeTypeId = request.BiomeTypeId;
  CurrentTeeLength = request.Tee;
  CurrentBasketLength = request.Basket;
  BuildRealCourse = request.RealCourse;
  Init();
}

void HoleEngine::BuildHole(const HoleRequest& request) {
  Init(request);
  while (BuildStep()) {
  }
}

Biome* HoleEngine::BiomeOfType(int typeId) const {
  if (!Biomes) return nullptr;
  for (Biome* b : Biomes->GetComponentsInChildren<Biome>(true))
    if (b->BiomeTypeId == typeId) return b;
  return nullptr;
}

void HoleEngine::Init() {
  for (auto& t : Tees)
    if (t) Object().GetWorld().Destroy(&t->Object());
  for (auto& b : Baskets)
    if (b) Object().GetWorld().Destroy(&b->Object());

  CurrentBiome.Reset();
  if (Seed == LabSeed)
    CurrentBiome = LabBiome;
  else if (Biome* b = BiomeOfType(CurrentBiomeTypeId))
    CurrentBiome = b;

  Tees.clear();
  Baskets.clear();
  if (HoleTerrain) HoleTerrain->Data.ClearTreeInstances();
  SetUpStreaming();
  nextStage = 0;
}

void HoleEngine::SetUpStreaming() {
  World& world = Object().GetWorld();
  const int counts[3] = {Tree0ColliderPoolCount, Tree1ColliderPoolCount, Tree2ColliderPoolCount};
  for (int k = 0; k < 3; ++k) {
    grids[k] = std::make_unique<Grid>(512, 7);
    objectIndex[k].clear();
    pools[k] = ObjectPool<Handle<SceneObject>>([] { return Handle<SceneObject>(); });
    std::string templateName;
    if (CurrentBiome)
      templateName =
          k == 0 ? CurrentBiome->Tree0Collider : (k == 1 ? CurrentBiome->Tree1Collider : CurrentBiome->Tree2Collider);
    if (ReusePool(k, templateName, counts[k])) continue;
    if (poolObjects[k]) world.Destroy(poolObjects[k].Get());
    SceneObject* parent = world.CreateObject("Tree" + std::to_string(k) + "ColliderPool", &GetTransform());
    poolObjects[k] = parent;
    poolTemplates[k] = templateName;
    bool warned = false;
    for (int i = 0; i < counts[k]; ++i) {
      SceneObject* collider = templateName.empty() ? nullptr : Templates::Instantiate(templateName, world);
      if (!collider) {
        if (!warned && !templateName.empty())
          Log::Warning("HoleEngine: no tree collider template \"" + templateName + "\"; its trees cannot be hit.");
        warned = true;
        collider = world.CreateObject("TreeCollider");
      }
      collider->Name = "TreeCollider";
      collider->GetTransform().SetParent(&parent->GetTransform(), false);
      collider->GetTransform().SetPosition(Vec3::Zero);
      poolScales[k] = collider->GetTransform().LocalScale();
      pools[k].Put(collider);
    }
  }
  flightSteps = 0;
  streamingFlight = false;
}

// Making a pool's colliders builds their collision shapes; a pool made from the same template
// serves the next hole once every collider is back at the origin at its made scale, handed out
// in the order it was made, as a new pool would be.
bool HoleEngine::ReusePool(int k, const std::string& templateName, int count) {
  SceneObject* parent = poolObjects[k].Get();
  if (!parent || parent->IsDestroyed() || templateName.empty() || poolTemplates[k] != templateName) return false;
  const std::vector<Transform*>& made = parent->GetTransform().Children();
  if (static_cast<int>(made.size()) != count) return false;
  for (Transform* t : made)
    if (!t || t->Object().Name != "TreeCollider" || t->Object().IsDestroyed()) return false;
  for (Transform* t : made) {
    t->SetPosition(Vec3::Zero);
    t->SetLocalScale(poolScales[k]);
    pools[k].Put(&t->Object());
  }
  return true;
}

// ---- Build stages --------------------------------------------------------------------------

bool HoleEngine::BuildStep() {
  auto& all = HoleEngineStages::All();
  if (nextStage >= static_cast<int>(all.size())) return false;
  const HoleEngineStages::Stage& stage = all[nextStage];
  (this->*stage.run)();
  ++nextStage;
  return nextStage < static_cast<int>(all.size());
}

Routine HoleEngine::BuildHoleStaged(HoleRequest request, std::function<void(float, const std::string&)> onStage,
                                    double wait) {
  Init(request);
  const int count = BuildStageCount();
  if (onStage) onStage(0.0f, BuildStageName(0));
  while (nextStage < count) {
    BuildStep();
    if (onStage)
      onStage(static_cast<float>(nextStage) / static_cast<float>(count),
              nextStage < count ? BuildStageName(nextStage) : "");
    co_await Seconds(wait);
  }
}

void HoleEngine::InBands(int rows, const std::function<void(int first, int last)>& band) {
  BuildWorkers().RunRows(rows, band);
}

WorkerPool& HoleEngine::BuildWorkers() {
  const int want = BuildThreads > 0 ? BuildThreads : WorkerPool::DefaultThreads();
  if (!workers || workers->Threads() != want) {
    workers.reset();
    workers = std::make_unique<WorkerPool>(want);
  }
  return *workers;
}

bool HoleEngine::UsingRealCourse() const { return BuildRealCourse; }

RealCourse& HoleEngine::Course() const {
  if (!CurrentRealCourse) throw Error("HoleEngine: the fixed hole is asked for but there is no real course.");
  return *CurrentRealCourse;
}

Biome& HoleEngine::ActiveBiome() const {
  if (!CurrentBiome)
    throw Error("HoleEngine: no biome of type " + std::to_string(CurrentBiomeTypeId) +
                "; ask for a real biome type and build through Init.");
  return *CurrentBiome;
}

Terrain& HoleEngine::TerrainOrThrow() const {
  if (!HoleTerrain) throw Error("HoleEngine: there is no terrain to build on.");
  return *HoleTerrain;
}

void HoleEngine::StageSpots() {
  Biome& biome = ActiveBiome();
  if (UsingRealCourse()) Course().Validate();
  LogManager::Write("Building hole. (Seed: " + std::to_string(Seed) + ", Biome: " + biome.TypeName + ")");

  R.Reseed(Seed);

  if (UsingRealCourse()) {
    WaterEnabled = Course().EnabledWater;
  } else {
    double d = R.NextDouble();
    WaterEnabled = biome.WaterChance >= static_cast<float>(d);
  }
  if (Water) {
    Water->SetActive(WaterEnabled);
    vec3 p = Water->GetTransform().Position();
    Water->GetTransform().SetPosition(vec3(p.x, biome.WaterHeight, p.z));
    if (auto* look = Water->GetComponent<MeshRenderer>())
      if (auto m = look->GetMaterial()) {
        Color c = UsingRealCourse() ? Course().WaterColor : biome.WaterColor;
        m->SetColor(c.WithAlpha(m->GetColor().a));
      }
  }

  CreateProtoTypes();

  int o[9];
  for (int k = 1; k <= 8; ++k) o[k] = 2 * R.Next(-10, 10);  // o7 and o8 are drawn and unused

  auto drawn = [&](int lo, int hi, int offset, float& x, float& z) {
    int p = R.Next(lo, hi);
    int q = R.Next(lo, hi);
    x = static_cast<float>(p + offset);
    z = static_cast<float>(q - offset);
  };
  auto tee = [&](float x, float z) { return TeeData(Guid::NewGuid(), 0, x, 0, z, CurrentHole.HoleId); };
  auto basket = [&](float x, float z) { return BasketData(Guid::NewGuid(), 0, x, 0, z, CurrentHole.HoleId); };
  bool real = UsingRealCourse();
  float x = 0, z = 0;
  drawn(220, 230, o[1], x, z);
  redTee = tee(x, z);
  if (real) {
    whiteTee = tee(static_cast<float>(Course().WhiteTeeCoordX), static_cast<float>(512 - Course().WhiteTeeCoordY));
    blueTee = tee(static_cast<float>(Course().BlueTeeCoordX), static_cast<float>(512 - Course().BlueTeeCoordY));
  } else {
    drawn(200, 220, o[2], x, z);
    whiteTee = tee(x, z);
    drawn(170, 200, o[3], x, z);
    blueTee = tee(x, z);
  }
  drawn(140, 170, o[4], x, z);
  goldTee = tee(x, z);
  drawn(280, 290, o[5], x, z);
  redBasket = basket(x, z);
  if (real) {
    whiteBasket =
        basket(static_cast<float>(Course().WhiteBasketCoordX), static_cast<float>(512 - Course().WhiteBasketCoordY));
    blueBasket =
        basket(static_cast<float>(Course().BlueBasketCoordX), static_cast<float>(512 - Course().BlueBasketCoordY));
  } else {
    drawn(290, 310, o[6], x, z);
    whiteBasket = basket(x, z);
    drawn(310, 330, o[3], x, z);
    blueBasket = basket(x, z);
  }
  drawn(330, 340, o[4], x, z);
  goldBasket = basket(x, z);
}

void HoleEngine::CreateProtoTypes() {
  TerrainData& data = TerrainOrThrow().Data;
  bool real = UsingRealCourse();
  const Biome& b = ActiveBiome();
  auto splat = [](const AssetRef& a, float tile) { return SplatPrototype{a.Name, vec2(tile, tile), a.Tint}; };
  // New layers void the weights; their storage, still at its size, holds the new ones.
  alphaStore = data.TakeAlphamaps();
  if (real) {
    const RealCourse& c = Course();
    data.SetSplatPrototypes({splat(c.splat0, c.splatTileSize0), splat(c.splat1, c.splatTileSize1),
                             splat(c.splat2, c.splatTileSize2), splat(c.splat3, c.splatTileSize3)});
    data.SetTreePrototypes({c.Tree0, c.Tree1, c.Tree2});
  } else {
    data.SetSplatPrototypes({splat(b.splat0, b.splatTileSize0), splat(b.splat1, b.splatTileSize1),
                             splat(b.splat2, b.splatTileSize2), splat(b.splat3, b.splatTileSize3)});
    data.SetTreePrototypes({b.Tree0, b.Tree1, b.Tree2});
  }
  const AssetRef* details[3] = {real ? &Course().Detail0 : &b.Detail0, real ? &Course().Detail1 : &b.Detail1,
                                real ? &Course().Detail2 : &b.Detail2};
  float scales[3] = {real ? Course().Detail1Scale : b.Detail1Scale, real ? Course().Detail2Scale : b.Detail2Scale,
                     real ? Course().Detail3Scale : b.Detail3Scale};
  std::vector<DetailPrototype> grass;
  for (int k = 0; k < 3; ++k) {
    DetailPrototype p;
    p.Texture = details[k]->Name;
    p.RenderMode = DetailMode;
    // The asset's own tint colours the grass; the engine's healthy and dry colours shade it.
    p.HealthyColor = Color(details[k]->Tint.r * GrassHealthyColor.r, details[k]->Tint.g * GrassHealthyColor.g,
                           details[k]->Tint.b * GrassHealthyColor.b, 1);
    p.DryColor = Color(details[k]->Tint.r * GrassDryColor.r, details[k]->Tint.g * GrassDryColor.g,
                       details[k]->Tint.b * GrassDryColor.b, 1);
    p.MinWidth = 0.5f * scales[k];
    p.MaxWidth = 1.0f * scales[k];
    p.MinHeight = 0.5f * scales[k];
    p.MaxHeight = 1.0f * scales[k];
    grass.push_back(p);
  }
  data.SetDetailPrototypes(std::move(grass));
}

void HoleEngine::StageHeights() {
  if (UsingRealCourse())
    FillRealHeights();
  else
    FillHeights(0, 0);
}

void HoleEngine::FillHeights(int /*tileX*/, int /*tileZ*/) {
  const Biome& b = ActiveBiome();
  Random G(WrapAdd(Seed, TextHash("Heights")));
  float u[13] = {};
  for (int k = 1; k <= 12; ++k) {
    double d = G.NextDouble();
    int32_t n = G.Next(1, 100000);
    u[k] = static_cast<float>(d) * static_cast<float>(n);  // pairs 7 and 8 are drawn and unused
  }
  const int n = HeightMapSize;
  // Zeros only for flat ground: otherwise the rows below write every sample.
  if (flat)
    htmap.assign(static_cast<size_t>(n) * n, 0.0f);
  else
    htmap.resize(static_cast<size_t>(n) * n);
  if (!flat) {
    // Each layer's noise a row at a time: the columns' coordinates are the same on every row,
    // the row's own is one value. The sums are made per sample exactly as before.
    const float step = static_cast<float>(TerrainSize) / static_cast<float>(HeightMapSize);
    struct Layer {
      float ox, oz, scale;
      std::vector<float> xs;
    };
    const bool second = b.SecondaryTerrainEnabled, third = b.TertiaryTerrainEnabled;
    const bool secondBlend = second && b.SecondaryBlended, thirdBlend = third && b.TertiaryBlended;
    Layer layers[5] = {{u[1], u[2], b.PrimaryPerlinScale, {}},
                       {u[3], u[4], b.SecondaryPerlinScale, {}},
                       {u[9], u[10], b.SecondaryBlendPerlinScale, {}},
                       {u[5], u[6], b.TertiaryPerlinScale, {}},
                       {u[11], u[12], b.TertiaryBlendPerlinScale, {}}};
    const bool used[5] = {true, second, secondBlend, third, thirdBlend};
    std::vector<PerlinNoiseColumns> columns;
    columns.reserve(5);
    for (int k = 0; k < 5; ++k) {
      Layer& l = layers[k];
      if (used[k]) {
        l.xs.resize(n);
        for (int i = 0; i < n; ++i) l.xs[i] = (l.ox + step * static_cast<float>(i)) * l.scale;
      }
      columns.emplace_back(l.xs.data(), l.xs.size());
    }
    // Rows in bands: a row's samples are a pure function of its index, so any band may run on
    // any thread.
    auto rows = [&](int first, int last) {
      std::vector<float> out[5];
      PerlinNoiseColumns::RowCache cache[5];
      for (int k = 0; k < 5; ++k)
        if (used[k]) out[k].resize(n);
      for (int j = first; j < last; ++j) {
        const float Z = step * static_cast<float>(j);
        for (int k = 0; k < 5; ++k) {
          if (!used[k]) continue;
          const Layer& l = layers[k];
          columns[k].Row((l.oz + Z) * l.scale, out[k].data(), cache[k]);
        }
        float* row = &htmap[static_cast<size_t>(j) * n];
        for (int i = 0; i < n; ++i) {
          float P = out[0][i];
          float S = 0;
          if (second) {
            S = out[1][i];
            if (secondBlend) {
              float bl = out[2][i];
              if (bl >= b.SecondaryBlendLevel) S = S * bl;
            }
          }
          float T = 0;
          if (third) {
            T = out[3][i];
            if (thirdBlend) {
              float bl = out[4][i];
              if (bl >= b.TertiaryBlendLevel) T = T * bl;
            }
          }
          row[i] = b.PrimaryHeightScale * P + b.SecondaryHeightScale * S + b.TertiaryHeightScale * T;
        }
      }
    };
    InBands(n, rows);
  }
  if (WaterEnabled) {
    const TeeData* tees[4] = {&redTee, &whiteTee, &blueTee, &goldTee};
    const BasketData* baskets[4] = {&redBasket, &whiteBasket, &blueBasket, &goldBasket};
    for (auto* t : tees)
      FlattenArea(static_cast<int>(std::lround(t->PositionX)), static_cast<int>(std::lround(t->PositionZ)), 20, true);
    for (auto* s : baskets)
      FlattenArea(static_cast<int>(std::lround(s->PositionX)), static_cast<int>(std::lround(s->PositionZ)), 20, true);
  }
}

void HoleEngine::FlattenArea(int centerX, int centerY, int r, bool checkWaterHeight) {
  Random F(WrapAdd(Seed, TextHash("Flatten")));
  if (!checkWaterHeight) return;
  const int n = HeightMapSize;
  if (centerX < 0 || centerY < 0 || centerX >= n || centerY >= n) return;
  const float w = ActiveBiome().WaterHeight / static_cast<float>(TerrainHeight);
  if (!(htmap[static_cast<size_t>(centerY) * n + centerX] < w + 0.01f) || !WaterEnabled) return;
  for (int i = -r; i <= r; ++i)
    for (int j = -r; j <= r; ++j) {
      if (i * i + j * j > r * r) continue;
      double d = F.NextDouble();
      int x = centerX + i, z = centerY + j;
      if (x < 0 || z < 0 || x >= n || z >= n) continue;  // drawn all the same, so the jitter stays in step
      htmap[static_cast<size_t>(z) * n + x] = w + 0.005f + static_cast<float>(d - 0.5) * 0.001f;
    }
}

void HoleEngine::FillRealHeights() {
  const RealCourse& c = Course();
  const int n = HeightMapSize;
  htmap.assign(static_cast<size_t>(n) * n, 0.0f);
  int w = std::min({c.HeightMap->Width(), n}), h = std::min({c.HeightMap->Height(), n});
  for (int i = 0; i < w; ++i)
    for (int j = 0; j < h; ++j) htmap[static_cast<size_t>(j) * n + i] = 0.5f * c.HeightMap->GetPixel(i, j).Grayscale();
}

void HoleEngine::Smooth() {
  TerrainData& data = TerrainOrThrow().Data;
  const int n = data.Resolution();
  std::vector<float> h = data.HeightsRaw();
  auto at = [&](int r, int c) -> float& { return h[static_cast<size_t>(r) * n + c]; };
  for (int r = 1; r <= n - 1; ++r)
    for (int c = 0; c < n; ++c) at(r, c) = 0.5f * at(r - 1, c) + 0.5f * at(r, c);
  for (int r = n - 2; r >= 0; --r)
    for (int c = 0; c < n; ++c) at(r, c) = 0.5f * at(r + 1, c) + 0.5f * at(r, c);
  for (int r = 0; r < n; ++r)
    for (int c = 1; c <= n - 1; ++c) at(r, c) = 0.5f * at(r, c - 1) + 0.5f * at(r, c);
  for (int r = 0; r < n; ++r)
    for (int c = n - 2; c >= 0; --c) at(r, c) = 0.5f * at(r, c + 1) + 0.5f * at(r, c);
  data.SetHeights(h);
}

void HoleEngine::StageSurface() {
  Terrain& terrain = TerrainOrThrow();
  TerrainData& data = terrain.Data;
  data.SetAllHeights(HeightMapSize, htmap);
  if (UsingRealCourse()) {
    Smooth();
    Smooth();
  }
  data.SetSize(
      vec3(static_cast<float>(TerrainSize), static_cast<float>(TerrainHeight), static_cast<float>(TerrainSize)));
  terrain.PixelError = PixelMapError;
  terrain.BaseMapDistance = BaseMapDistance;
  terrain.CastShadows = false;
  // The collider copies the finished heights on this thread while the workers weigh the
  // ground layers from the same heights; neither writes what the other reads.
  FillAlphaMap(data, [&] {
    terrain.SetColliderEnabled(false);
    terrain.SetColliderEnabled(true);
  });
}

namespace {
// The ground layers by steepness s (degrees / 90): up to each band's top one layer takes all,
// or two blend linearly across the band.
struct GroundBand {
  float upTo;
  int low, high;   // the same layer for a plain band
  float from, to;  // a blend runs from `low` at `from` to `high` at `to`
};
constexpr GroundBand kGroundBands[] = {{0.15f, 1, 1, 0, 0}, {0.34f, 1, 2, 0.15f, 0.34f},
                                       {0.4f, 2, 2, 0, 0},  {0.48f, 2, 3, 0.4f, 0.48f},
                                       {0.7f, 3, 3, 0, 0},  {std::numeric_limits<float>::infinity(), 3, 0, 0.7f, 1.0f}};

void GroundWeights(float s, float* w) {
  for (const GroundBand& b : kGroundBands) {
    if (!(s <= b.upTo)) continue;
    if (b.low == b.high) {
      w[b.low] = 1;
    } else {
      float t = (s - b.from) / (b.to - b.from);
      w[b.low] = 1 - t;
      w[b.high] = t;
    }
    return;
  }
}

// Where a sample's weights are all one layer, its steepness needs no arc cosine: the upward
// part of its normal (the cosine of the slope) tells. A band of cosines, kept well inside a
// plain steepness band; the margin is far above any rounding of acos.
struct PlainBand {
  float lo, hi;  // cosines strictly between these
  int layer;
};
std::vector<PlainBand> PlainBands() {
  const double margin = 1e-4, quarter = 1.5707963267948966;
  std::vector<PlainBand> out;
  double below = 0;  // the top of the band before
  for (const GroundBand& b : kGroundBands) {
    if (b.low == b.high) {
      const float hi = below > 0 ? static_cast<float>(std::cos(below * quarter) - margin)
                                 : std::numeric_limits<float>::infinity();  // flat ground is in
      out.push_back({static_cast<float>(std::cos(b.upTo * quarter) + margin), hi, b.low});
    }
    below = b.upTo;
  }
  return out;
}
}  // namespace

void HoleEngine::FillAlphaMap(TerrainData& terrainData, const std::function<void()>& alongside) {
  // The fairway jitter of the tree map draws from the shared generator next (see TreeMapper).
  Random::Shared().Reseed(0);
  const int n = AlphaMapSize;
  const bool real = UsingRealCourse();
  const Texture* fairway = real ? Course().FairwayMap.get() : nullptr;
  // The last hole's weights are the storage: a fresh 4 MB block costs its page faults and a
  // zero fill on this thread, so every sample below writes all four of its weights instead.
  std::vector<float> weights = std::move(alphaStore);
  weights.resize(static_cast<size_t>(n) * n * 4);
  const float denom = static_cast<float>(n - 1);
  static const std::vector<PlainBand> bands = PlainBands();
  std::vector<float> xs(n);
  for (int x = 0; x < n; ++x) xs[x] = static_cast<float>(x) / denom;
  // Rows in bands: a sample's weights depend on the finished heights alone, and the normals
  // are made before any band reads them.
  terrainData.PrepareNormals(BuildWorkers());
  const TerrainData& heights = terrainData;
  auto rows = [&](int first, int last) {
    const int count = last - first;
    std::vector<float> zs(static_cast<size_t>(count)), ups(static_cast<size_t>(count) * n);
    for (int z = first; z < last; ++z) zs[static_cast<size_t>(z - first)] = static_cast<float>(z) / denom;
    heights.InterpolatedUpRows(xs.data(), static_cast<size_t>(n), zs.data(), zs.size(), ups.data());
    std::vector<int> plainLayer(static_cast<size_t>(n)), blendAt(static_cast<size_t>(n));
    std::vector<float> blendS(static_cast<size_t>(n));
    for (int z = first; z < last; ++z) {
      const float* __restrict up = &ups[static_cast<size_t>(z - first) * n];
      // Which samples lie in a plain band (at most one holds), on vector lanes; -1 for none.
      int* __restrict layer = plainLayer.data();
      const int cols = n;  // a copy: a store through `layer` could otherwise change it
      for (int x = 0; x < cols; ++x) layer[x] = -1;
      for (const PlainBand& band : bands) {
        const float lo = band.lo, hi = band.hi;
        const int l = band.layer;
        for (int x = 0; x < cols; ++x) layer[x] = (up[x] > lo) & (up[x] < hi) ? l : layer[x];
      }
      // The plain samples at once; a blend of two layers waits for its steepness, and the row's
      // arc cosines are made together in one tight loop, where the calls overlap.
      float* row = &weights[static_cast<size_t>(z) * n * 4];
      int blends = 0;
      if (fairway) {
        for (int x = 0; x < n; ++x) {
          float* w = row + static_cast<size_t>(x) * 4;
          w[0] = w[1] = w[2] = w[3] = 0;
          if (fairway->GetPixel(x, z).Grayscale() > 0.5f) {
            w[0] = 1;
            continue;
          }
          if (layer[x] >= 0) {
            w[layer[x]] = 1;
            continue;
          }
          blendAt[blends] = x;
          blendS[blends++] = std::clamp(up[x], -1.0f, 1.0f);
        }
      } else {
        // Without a branch on the kind of sample: plain and blended ones alternate too often
        // to guess. A plain one takes its one-hot weights, a blend zeros until it is weighed.
        static constexpr float kOneHot[5][4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
        for (int x = 0; x < n; ++x) {
          std::memcpy(row + static_cast<size_t>(x) * 4, kOneHot[layer[x] + 1], sizeof kOneHot[0]);
          blendAt[blends] = x;
          blendS[blends] = std::clamp(up[x], -1.0f, 1.0f);
          blends += layer[x] < 0;
        }
      }
      // As TerrainData::Steepness gives it.
      for (int i = 0; i < blends; ++i) blendS[i] = std::acos(blendS[i]);
      for (int i = 0; i < blends; ++i) blendS[i] = blendS[i] * Rad2Deg / 90.0f;
      for (int i = 0; i < blends; ++i) {
        float* w = row + static_cast<size_t>(blendAt[i]) * 4;
        if (std::isnan(blendS[i]))
          w[0] = 1;
        else
          GroundWeights(blendS[i], w);
      }
    }
  };
  BuildWorkers().RunRows(n, rows, alongside);
  terrainData.SetAlphamapResolution(n);
  terrainData.SetAlphamaps(std::move(weights));
}

void HoleEngine::StagePlacements() {
  CurrentHole.Tees.clear();
  CurrentHole.Baskets.clear();
  const TeeData* tees[4] = {&redTee, &whiteTee, &blueTee, &goldTee};
  const BasketData* baskets[4] = {&redBasket, &whiteBasket, &blueBasket, &goldBasket};
  CurrentHole.Tees.push_back(*tees[std::clamp(static_cast<int>(CurrentTeeLength), 0, 3)]);
  CurrentHole.Baskets.push_back(*baskets[std::clamp(static_cast<int>(CurrentBasketLength), 0, 3)]);

  World& world = Object().GetWorld();
  vec3 basketPos{0, 0, 0};
  for (const BasketData& spot : CurrentHole.Baskets) {
    SceneObject* obj = Templates::Instantiate(BasketTemplate, world);
    if (!obj) obj = world.CreateObject("Basket");
    Basket* basket = obj->GetComponent<Basket>();
    if (!basket) basket = obj->AddComponent<Basket>();
    obj->GetTransform().SetParent(&GetTransform(), false);
    basketPos = vec3(spot.PositionX, GetHeight(spot.PositionX, spot.PositionZ), spot.PositionZ);
    obj->GetTransform().SetPositionAndRotation(basketPos, QuatIdentity);
    Baskets.push_back(basket);
  }
  for (const TeeData& spot : CurrentHole.Tees) {
    SceneObject* obj = Templates::Instantiate(TeeTemplate, world);
    if (!obj) obj = world.CreateObject("Tee");
    Tee* tee = obj->GetComponent<Tee>();
    if (!tee) tee = obj->AddComponent<Tee>();
    obj->GetTransform().SetParent(&GetTransform(), false);
    vec3 teePos(spot.PositionX, GetHeight(spot.PositionX, spot.PositionZ), spot.PositionZ);
    obj->GetTransform().SetPositionAndRotation(teePos, QuatIdentity);
    Tees.push_back(tee);
    vec3 aim(basketPos.x, teePos.y, basketPos.z);

    if (tee->ConcreteSlab) {
      Transform& pad = tee->ConcreteSlab->GetTransform();
      Physics::SyncTransforms();
      vec3 up = pad.Up();
      // Only the terrain counts: the pad's own slab lies right under the ray's start.
      RaycastHit found;
      bool hit = false;
      for (const RaycastHit& h : Physics::RaycastAll(pad.Position() + up * 1.0f, -up)) {
        SceneObject* o = h.Object();
        if (o && HoleTerrain && o == &HoleTerrain->Object()) {
          found = h;
          hit = true;
          break;
        }
      }
      if (hit) {
        pad.SetRotation(FromToRotation(pad.Up(), found.Normal) * pad.Rotation());
        vec3 projected = ProjectPointOnPlane(pad.Up(), pad.Position(), aim);
        pad.LookAt(projected, pad.Up());
      }
    }
    if (TeeSign) {
      Transform& sign = TeeSign->GetTransform();
      vec3 p = teePos + vec3(-1, 0, -2);
      p.y = GetHeight(p.x, p.z);
      sign.SetPosition(p);
      sign.LookAt(aim);
    }
  }
}

void HoleEngine::StageTreeMap() {
  if (!treeMapper) throw Error("HoleEngine: there is no tree mapper.");
  const Biome& b = ActiveBiome();
  TreeMapper& m = *treeMapper;
  m.Seed = std::to_string(CurrentHole.HoleSeed);
  m.VaryFairwayWidth = b.VaryFairwayWidth;
  m.DrawActualFairways = b.DrawActualFairways;
  m.TeeBasketCoords.clear();
  m.Workers = &BuildWorkers();
  if (b.DrawActualFairways) {
    auto coord = [](float x, float z) { return TreeMapper::Coord{static_cast<int>(x), static_cast<int>(z)}; };
    m.AddLine(coord(whiteTee.PositionX, whiteTee.PositionZ), coord(whiteBasket.PositionX, whiteBasket.PositionZ));
    m.AddLine(coord(blueTee.PositionX, blueTee.PositionZ), coord(blueBasket.PositionX, blueBasket.PositionZ));
  }
  m.GenerateHole(b.FairwayWidthMin, b.FairwayWidthMax);
  m.Workers = nullptr;  // the pool is the build's; a later map of its own runs here
}

std::shared_ptr<Texture> HoleEngine::TreeMap() const { return treeMapper ? treeMapper->HoleImage : nullptr; }

bool HoleEngine::IsWoods(int x, int z) const {
  const Texture* map = treeMapper ? treeMapper->HoleImage.get() : nullptr;
  if (!map || x < 0 || z < 0 || x >= map->Width() || z >= map->Height()) return false;
  return PureWhite(map->GetPixel(x, z));
}

float HoleEngine::Steep01(float x, float z) const {
  const TerrainData& d = HoleTerrain->Data;
  return d.Steepness(x / static_cast<float>(TerrainSize), z / static_cast<float>(TerrainSize)) / 90.0f;
}

// The slope's cosine tells on which side of 0.4 the steepness lies, but for a thin band around
// the cut (far wider than any rounding of the arc cosine), where the steepness itself decides.
bool HoleEngine::GentleForTrees(float x, float z) const {
  static const float cut = static_cast<float>(std::cos(0.4 * 1.5707963267948966));
  const TerrainData& d = HoleTerrain->Data;
  const float up = d.InterpolatedNormal(x / static_cast<float>(TerrainSize), z / static_cast<float>(TerrainSize)).y;
  if (up > cut + 1e-4f) return true;
  if (up < cut - 1e-4f) return false;
  return Steep01(x, z) < 0.4f;
}

void HoleEngine::StageTrees() {
  if (UsingRealCourse())
    FillRealTreeInstances();
  else
    FillTreeInstances();
}

// Walks the tree cells in draw order: two draws place a candidate in its cell; a cell whose
// lot allows a tree then asks `fits` about the place, draws the kind where the lot leaves it to
// the draws, and then the scale. A candidate past the map's edge keeps its draws but is not
// planted. The lots are a pure function of the cell and come from bands first; the walk in
// order is only draws and the tests of the cells that can hold a tree, and the trees go to the
// terrain at once in the walk's order.
void HoleEngine::PlantTrees(float frequency, float spacing, const TreeRule& rule) {
  TerrainData& data = TerrainOrThrow().Data;
  const Biome& b = ActiveBiome();
  Random T(WrapAdd(Seed, TextHash("Trees")));
  const float size = static_cast<float>(TerrainSize);
  const int last = data.Resolution() - 1;
  std::vector<TreeInstance> planted;
  // Below a unit apart the walk would need more lots than memory holds (a thousandth makes
  // a quarter of a trillion): such a spacing is a broken biome, and it plants nothing.
  constexpr float kLeastSpacing = 1.0f;
  if (frequency > 0 && !(spacing >= kLeastSpacing)) {
    Log::Warning("HoleEngine: a tree spacing of " + std::to_string(spacing) + " (under " +
                 std::to_string(kLeastSpacing) + ") plants no trees.");
  } else if (frequency > 0) {
    int cells = 0;  // a side; the same loop bound the walk has always had
    while (static_cast<float>(cells) * spacing < size) ++cells;
    std::vector<int> lots(static_cast<size_t>(cells) * cells);
    InBands(cells, [&](int first, int end) {
      for (int ix = first; ix < end; ++ix)
        for (int iz = 0; iz < cells; ++iz)
          lots[static_cast<size_t>(ix) * cells + iz] =
              rule.lot(static_cast<float>(ix) * spacing, static_cast<float>(iz) * spacing);
    });
    planted.reserve(lots.size());
    // A second walk runs a few cells ahead, guessing that every cell whose lot allows a tree
    // gets one, and asks for the places it reaches to be loaded: the tests then find them in
    // the cache. After a wrong guess it starts again from where the walk is.
    const size_t total = lots.size();
    constexpr size_t kAhead = 8;
    Random ahead = T;
    size_t next = 0;       // the cell the guessing walk draws for next
    uint64_t pending = 0;  // its raw draws not made yet
    auto look = [&](size_t until) {
      for (until = std::min(until, total); next < until; ++next) {
        const int lot = lots[next];
        if (lot == TreeRule::None) {
          pending += 4;
          continue;
        }
        if (pending) ahead.Advance(pending);
        const float d = ahead.NextFloat(), e = ahead.NextFloat();
        const float px = static_cast<float>(next / cells) * spacing + d * spacing;
        const float pz = static_cast<float>(next % cells) * spacing + e * spacing;
        data.Prefetch(px / size, pz / size);
        pending = lot == TreeRule::Drawn ? 4 : 2;
      }
    };
    uint64_t skipped = 0;  // raw draws of the cells passed over since the last draw made
    for (int ix = 0; ix < cells; ++ix) {
      const float cx = static_cast<float>(ix) * spacing;
      for (int iz = 0; iz < cells; ++iz) {
        const size_t cell = static_cast<size_t>(ix) * cells + iz;
        look(cell + kAhead);
        const int lot = lots[cell];
        if (lot == TreeRule::None) {
          skipped += 4;  // the two place draws, and nothing after them
          continue;
        }
        if (skipped) T.Advance(skipped);
        skipped = 0;
        const float cz = static_cast<float>(iz) * spacing;
        float d = T.NextFloat(), e = T.NextFloat();
        float px = cx + d * spacing, pz = cz + e * spacing;
        // The last cells reach past the map: the height sample is clamped to its edge.
        float h = data.Height(std::clamp(static_cast<int>(std::floor(px)), 0, last),
                              std::clamp(static_cast<int>(std::floor(pz)), 0, last));
        if (!rule.fits(px, pz, h)) {
          ahead = T;
          next = cell + 1;
          pending = 0;
          continue;
        }
        int kind = lot;
        if (lot == TreeRule::Drawn) {
          double f = T.NextDouble();
          kind = f < 0.3 ? 0 : (f < 0.6 ? 1 : 2);
        }
        float g = static_cast<float>(T.NextDouble() + 0.5);
        if (px > size || pz > size) continue;  // off the terrain: drawn, never planted
        // Its height sample was loaded for the tests just now: read here, not in a band later.
        TreeInstance tree;
        tree.Position = vec3(px / size, data.InterpolatedHeight(px / size, pz / size) / data.Size().y, pz / size);
        tree.WidthScale = g;
        tree.HeightScale = g;
        tree.PrototypeIndex = kind;
        planted.push_back(tree);
      }
    }
  }
  data.AddTreeInstances(std::move(planted));
  data.TreeDrawing =
      TreeDrawSettings{b.TreeDistance, b.TreeBillboardDistance, b.TreeCrossFadeLength, b.TreeMaximumFullLODCount};
}

void HoleEngine::FillTreeInstances() {
  const Biome& b = ActiveBiome();
  if (CurrentHole.Tees.empty() || CurrentHole.Baskets.empty())
    throw Error("HoleEngine: trees need the played tee and basket.");
  const float tx = CurrentHole.Tees.front().PositionX, tz = CurrentHole.Tees.front().PositionZ;
  const float bx = CurrentHole.Baskets.front().PositionX, bz = CurrentHole.Baskets.front().PositionZ;
  // IsWoods, with the map looked up once on this thread for the bands.
  const Texture* map = treeMapper ? treeMapper->HoleImage.get() : nullptr;
  const bool water = WaterEnabled;
  TreeRule rule;
  rule.lot = [map](float cx, float cz) {
    const int x = static_cast<int>(cx), z = static_cast<int>(cz);
    const bool woods = map && x >= 0 && z >= 0 && x < map->Width() && z < map->Height() &&
                       PureWhite(map->GetPixels()[static_cast<size_t>(z) * map->Width() + x]);
    return woods ? TreeRule::Drawn : TreeRule::None;
  };
  // The cheap tests first; none of them draws, so their order changes nothing.
  rule.fits = [&](float px, float pz, float h) {
    return (!water || h >= b.TreeMinimumHeight) && Distance2D(tx, tz, px, pz) > b.TeeObjectBuffer &&
           Distance2D(bx, bz, px, pz) > b.BasketObjectBuffer && GentleForTrees(px, pz);
  };
  PlantTrees(b.TreeFrequency, b.TreeSpacing, rule);
}

void HoleEngine::FillRealTreeInstances() {
  const RealCourse& c = Course();
  const Texture* first = c.Tree1Map.get();
  const Texture* second = c.Tree2Map.get();
  const bool water = WaterEnabled;
  TreeRule rule;
  rule.lot = [first, second](float cx, float cz) {
    if (PureWhite(first->GetPixel(static_cast<int>(cx), static_cast<int>(cz)))) return 0;
    if (PureWhite(second->GetPixel(static_cast<int>(cx), static_cast<int>(cz)))) return 1;
    return TreeRule::None;
  };
  rule.fits = [&c, water](float, float, float h) { return !water || h >= c.TreeMinimumHeight; };
  PlantTrees(c.TreeFrequency, c.TreeSpacing, rule);
}

void HoleEngine::StageColliders() { RegisterTrees(); }

void HoleEngine::RegisterTrees() {
  const Terrain& terrain = TerrainOrThrow();
  for (int k = 0; k < 3; ++k)
    if (!grids[k]) grids[k] = std::make_unique<Grid>(512, 7);
  const vec3 size = terrain.Data.Size(), origin = terrain.Position();
  const std::vector<TreeInstance>& trees = terrain.Data.TreeInstances();
  // Each kind has a grid of its own, numbered in the trees' order: the three are filled side
  // by side. A kind's values share one block, made and freed at once.
  BuildWorkers().Run(3, [&](int kind) {
    size_t count = 0;
    for (const TreeInstance& t : trees) count += std::clamp(t.PrototypeIndex, 0, 2) == kind;
    auto block = std::make_shared<std::vector<GridValue>>(count);
    std::vector<Grid::Value> values;
    values.reserve(count);
    char id[32] = "tree_";
    for (const TreeInstance& t : trees) {
      if (std::clamp(t.PrototypeIndex, 0, 2) != kind) continue;
      GridValue& v = (*block)[values.size()];
      v.Id.assign(id, std::to_chars(id + 5, id + sizeof id, values.size()).ptr);
      v.Position = t.Position * size + origin;
      v.Rotation = t.Rotation;
      v.HeightScale = t.HeightScale;
      v.WidthScale = t.WidthScale;
      v.entityType = static_cast<GridEntityType>(kind);
      values.emplace_back(block, &v);
    }
    grids[kind]->SetNew(std::move(values));
  });
}

void HoleEngine::StageGrass() { FillDetailMap(TerrainOrThrow(), 0, 0); }

void HoleEngine::FillDetailMap(Terrain& terrain, int tileX, int tileZ) {
  TerrainData& data = terrain.Data;
  const Biome& b = ActiveBiome();
  const bool real = UsingRealCourse();
  const Texture* detail = real ? Course().DetailMap.get() : nullptr;
  Random D(WrapAdd(Seed, TextHash("Detail")));
  if (CurrentHole.Tees.empty() || CurrentHole.Baskets.empty())
    throw Error("HoleEngine: grass needs the played tee and basket.");
  const float tx = CurrentHole.Tees.front().PositionX, tz = CurrentHole.Tees.front().PositionZ;
  const float bx = CurrentHole.Baskets.front().PositionX, bz = CurrentHole.Baskets.front().PositionZ;
  double d1 = D.NextDouble();
  int32_t q1 = D.Next(1, 100000);
  double d2 = D.NextDouble();
  int32_t q2 = D.Next(1, 100000);
  const float ox = static_cast<float>(d1) * static_cast<float>(q1);
  const float oz = static_cast<float>(d2) * static_cast<float>(q2);
  const int n = DetailMapSize;
  // Every cell of every layer is written below, band by band: the kept storage needs no clearing.
  std::vector<std::vector<int32_t>>& layers = grassLayers;
  layers.resize(3);
  for (auto& layer : layers) layer.resize(static_cast<size_t>(n) * n);
  if (b.DetailFrequency <= 0) {
    for (auto& layer : layers) std::fill(layer.begin(), layer.end(), 0);
  } else {
    const float step = static_cast<float>(TerrainSize) / static_cast<float>(DetailMapSize);
    // The woods as IsWoods reads them, laid out column by column (the walk's order): the tree
    // map's own cells, which its image is written from, are in that order already.
    const TreeMapper* mapper = treeMapper.Get();
    const Texture* map = mapper ? mapper->HoleImage.get() : nullptr;
    const bool fromCells = map && mapper->Width == map->Width() && mapper->Height == map->Height() &&
                           mapper->Cells().size() == static_cast<size_t>(mapper->Width) * mapper->Height;
    const int mw = map ? std::min(map->Width(), n) : 0, mh = map ? std::min(map->Height(), n) : 0;
    auto woods = [&](int x, int z) {
      if (x >= mw || z >= mh) return false;
      if (fromCells) return mapper->Cells()[static_cast<size_t>(x) * mapper->Height + z] == 1;
      return PureWhite(map->GetPixels()[static_cast<size_t>(z) * map->Width() + x]);
    };
    // Beyond sqrt(5) a cell is surely more than 2 away; nearer, the distance decides as before.
    auto clear = [](float ax, float az, float px, float pz) {
      float dx = ax - px, dz = az - pz;
      return dx * dx + dz * dz > 5.0f || Distance2D(ax, az, px, pz) > 2;
    };
    // Which cells grow grass is a pure function of the cell: found in bands of columns first,
    // with each column's count. Then every band draws for its growing cells from where the
    // walk in order would have reached (one draw per growing cell), so the draws keep their order.
    // [x][k]: column x's growing cells' z; only the first count of a column are ever read.
    grassCells.resize(static_cast<size_t>(n) * n);
    int32_t* const grows = grassCells.data();
    std::vector<uint64_t> before(static_cast<size_t>(n) + 1, 0);  // growing cells left of column x
    InBands(n, [&](int first, int last) {
      const int width = last - first;
      // The band's noise, [z][x - first]: rows over the band's own columns share what depends
      // on a column alone, and every cell's value is at hand without gathering the woods first.
      std::vector<float> noise;
      if (!detail) {
        std::vector<float> xs(static_cast<size_t>(width));
        for (int i = 0; i < width; ++i)
          xs[static_cast<size_t>(i)] = (ox + step * static_cast<float>(first + i + tileX * (n - 1))) * 0.1f;
        const PerlinNoiseColumns columns(xs.data(), xs.size());
        PerlinNoiseColumns::RowCache cache;
        noise.resize(static_cast<size_t>(n) * width);
        for (int z = 0; z < n; ++z)
          columns.Row((oz + step * static_cast<float>(z + tileZ * (n - 1))) * 0.1f,
                      &noise[static_cast<size_t>(z) * width], cache);
      }
      for (int x = first; x < last; ++x) {
        const float X = step * static_cast<float>(x + tileX * (n - 1));
        const float* v = noise.data() + (x - first);  // the column's value at z is v[z * width]
        int32_t* out = &grows[static_cast<size_t>(x) * n];
        uint64_t growing = 0;
        // A column more than sqrt(5) across from both spots has every cell far from them (a
        // sum with a square only grows), so the woods and the noise alone decide there, without
        // a branch: nearly every column.
        const float cbx = bx - X, ctx = tx - X;
        if (fromCells && !detail && cbx * cbx > 5.0f && ctx * ctx > 5.0f) {
          if (x < mw) {
            const int* column = &mapper->Cells()[static_cast<size_t>(x) * mapper->Height];
            for (int z = 0; z < mh; ++z) {
              out[growing] = z;
              growing += (column[z] == 1) & (v[static_cast<size_t>(z) * width] >= 0.5f);
            }
          }
        } else {
          for (int z = 0; z < n; ++z) {
            if (!woods(x, z)) continue;
            const float Z = step * static_cast<float>(z + tileZ * (n - 1));
            const float value = detail ? detail->GetPixel(x, z).Grayscale() : v[static_cast<size_t>(z) * width];
            const float dbx = bx - X, dbz = bz - Z, dtx = tx - X, dtz = tz - Z;
            const bool far = (dbx * dbx + dbz * dbz > 5.0f) & (dtx * dtx + dtz * dtz > 5.0f);
            uint8_t g = far & (value >= 0.5f);
            if (!far) g = clear(bx, bz, X, Z) && clear(tx, tz, X, Z) && value >= 0.5f;  // rare: near a spot
            out[growing] = z;
            growing += g;
          }
        }
        before[static_cast<size_t>(x) + 1] = growing;
      }
    });
    for (int x = 0; x < n; ++x) before[static_cast<size_t>(x) + 1] += before[static_cast<size_t>(x)];
    const Random start = D;
    // A draw d = bits / 2^53 is at least t exactly when its bits are at least t * 2^53 rounded up.
    const uint64_t second = static_cast<uint64_t>(std::ceil(std::ldexp(0.33, 53)));
    const uint64_t third = static_cast<uint64_t>(std::ceil(std::ldexp(0.66, 53)));
    const uint64_t secondTop = second >> 26, thirdTop = third >> 26;
    InBands(n, [&](int first, int last) {
      const int width = last - first;
      // The band's cells row by row: 0 bare, 1 + the kind where grass grows. Written out to the
      // three layers whole rows at a time, zeros and all.
      std::vector<uint8_t> tile(static_cast<size_t>(n) * width, 0);
      Random r = start;
      r.Advance(2 * before[static_cast<size_t>(first)]);  // a NextDouble is two raw draws
      // Each cell's NextDouble walked by hand: its first raw draw alone decides the kind unless
      // it ties a threshold's top bits, so the second is only made then (the state still steps
      // over both).
      uint64_t state = r.State();
      for (int x = first; x < last; ++x) {
        const int32_t* growing = &grows[static_cast<size_t>(x) * n];
        const uint64_t count = before[static_cast<size_t>(x) + 1] - before[static_cast<size_t>(x)];
        uint8_t* column = &tile[static_cast<size_t>(x - first)];
        for (uint64_t c = 0; c < count; ++c) {
          const uint64_t hi = Random::Output(state) >> 5;  // the top 27 of the draw's 53 bits
          // Kind 0 below 0.33, 1 below 0.66, else 2, compared as the draw's whole number.
          uint8_t kind = static_cast<uint8_t>(1 + (hi > secondTop) + (hi > thirdTop));
          if (hi == secondTop || hi == thirdTop) [[unlikely]] {
            const uint64_t d = hi << 26 | Random::Output(Random::Step(state)) >> 6;
            kind = static_cast<uint8_t>(1 + (d >= second) + (d >= third));
          }
          column[static_cast<size_t>(growing[c]) * width] = kind;
          state = Random::StepTwice(state);
        }
      }
      for (int z = 0; z < n; ++z) {
        const uint8_t* row = &tile[static_cast<size_t>(z) * width];
        for (int kind = 0; kind < 3; ++kind) {
          const uint8_t mark = static_cast<uint8_t>(kind + 1);
          int32_t* out = layers[kind].data() + static_cast<size_t>(z) * n + first;
          for (int i = 0; i < width; ++i) out[i] = row[i] == mark;
        }
      }
    });
    D.Advance(2 * before[static_cast<size_t>(n)]);
  }
  data.Detail.WavingGrassStrength = WavingGrassStrength;
  data.Detail.WavingGrassAmount = WavingGrassAmount;
  data.Detail.WavingGrassSpeed = WavingGrassSpeed;
  data.Detail.WavingGrassTint = WavingGrassTint;
  data.Detail.DetailObjectDensity = DetailObjectDensity;
  data.Detail.DetailObjectDistance = DetailObjectDistance;
  data.SwapDetailMaps(DetailMapSize, DetailResolutionPerPatch, layers);
}

void HoleEngine::StageWindAndSky() {
  double L = R.NextDouble();
  double M = R.NextDouble();
  vec3 direction = Normalize(vec3(0.5f - static_cast<float>(L), 0.0f, 0.5f - static_cast<float>(M)));
  // The wind follows the asked-for type, in the lab too; a type without wind has still air.
  const Biome* type = BiomeOfType(CurrentBiomeTypeId);
  float s = 0;
  if (type && type->WindSpeed) {
    double t = R.NextDouble();
    s = type->WindSpeed->Min + (type->WindSpeed->Max - type->WindSpeed->Min) * static_cast<float>(t);
  }
  Wind = direction * (s + 0.15f);
  RefreshSkybox();
  RefreshSun();
}

// ---- Queries and scenery -------------------------------------------------------------------

float HoleEngine::GetHeight(float x, float z) const {
  if (!HoleTerrain) return 0;
  return HoleTerrain->SampleHeight(vec3(x, 0, z));
}

vec3 HoleEngine::ProjectPointOnPlane(vec3 planeNormal, vec3 planePoint, vec3 point) {
  vec3 n = Normalize(planeNormal);
  return point - n * glm::dot(n, point - planePoint);
}

void HoleEngine::RefreshSkybox() {
  if (Night)
    RenderSettings::SetSkybox(NightSkybox);
  else if (BuildRealCourse && CurrentRealCourse)
    RenderSettings::SetSkybox(CurrentRealCourse->Skybox);
  else if (CurrentBiome)
    RenderSettings::SetSkybox(CurrentBiome->Skybox);
}

void HoleEngine::RefreshSun() {
  if (!Sun) return;
  if (BuildRealCourse && CurrentRealCourse) {
    Sun->Intensity = CurrentRealCourse->SunIntensity;
    Sun->LightColor = CurrentRealCourse->SunColor;
  } else if (CurrentBiome) {
    Sun->Intensity = CurrentBiome->SunIntensity;
    Sun->LightColor = CurrentBiome->SunColor;
  }
}

// ---- Collider streaming --------------------------------------------------------------------

int HoleEngine::StreamingStepInterval() const {
  if (!(treeGridUpdateRate > 0)) return 1;
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(FlightStepsPerSecond) / treeGridUpdateRate)));
}

// One flight step a frame: the first step of a flight updates at once (the trees around the
// tee get their colliders before the disc reaches them), then every StreamingStepInterval().
void HoleEngine::OnEnable() {
  flightStarted = Flyer::OnFlightStarted().Add([this](Flyer& f) { FollowFlight(f.Object()); });
  flightEnded = Flyer::OnFlightEnded().Add([this](Flyer& f) { EndFlight(&f.Object()); });
}

void HoleEngine::OnDisable() {
  Flyer::OnFlightStarted().Remove(flightStarted);
  Flyer::OnFlightEnded().Remove(flightEnded);
}

void HoleEngine::FollowFlight(SceneObject& disc) {
  discTransform = &disc;
  flying = true;
  streamingFlight = false;  // a new flight updates at once
}

void HoleEngine::EndFlight(const SceneObject* disc) {
  if (!disc || !discTransform || discTransform.Get() == disc) flying = false;
}

void HoleEngine::Update() {
  if (!flying || !discTransform) {
    streamingFlight = false;
    return;
  }
  if (!streamingFlight) {
    streamingFlight = true;
    flightSteps = 0;
    UpdateGrids();
    return;
  }
  if (++flightSteps >= StreamingStepInterval()) {
    flightSteps -= StreamingStepInterval();
    UpdateGrids();
  }
}

void HoleEngine::UpdateGrids() {
  if (!discTransform) return;
  vec3 p = discTransform->GetTransform().Position();
  for (int k = 0; k < 3; ++k) {
    if (!grids[k]) continue;
    std::vector<Grid::Value> n = grids[k]->Neighbors(p.x, p.z);
    RemoveOld(n, static_cast<GridEntityType>(k));
    if (!n.empty()) AddNew(n);
  }
}

void HoleEngine::RemoveOld(const std::vector<Grid::Value>& gridValues, GridEntityType type) {
  auto& index = objectIndex[static_cast<int>(type)];
  std::set<std::string> near;
  for (auto& v : gridValues) near.insert(v->Id);
  for (auto it = index.begin(); it != index.end();) {
    if (near.count(it->first)) {
      ++it;
      continue;
    }
    RemoveCollider(it->second);
    it = index.erase(it);
  }
}

void HoleEngine::AddNew(const std::vector<Grid::Value>& gridValues) {
  for (auto& v : gridValues)
    if (!v->go) AddCollider(v);
}

bool HoleEngine::AddCollider(const Grid::Value& v) {
  int kind = static_cast<int>(v->entityType);
  Handle<SceneObject> obj = pools[kind].Get();
  if (!obj || obj->Name != "TreeCollider") {
    if (obj) Object().GetWorld().Destroy(obj.Get());
    return false;
  }
  Transform& t = obj->GetTransform();
  t.SetPosition(v->Position);
  t.SetLocalScale(vec3(v->WidthScale, v->HeightScale, v->WidthScale));
  v->go = obj;
  objectIndex[kind][v->Id] = v;
  return true;
}

void HoleEngine::RemoveCollider(const Grid::Value& v) {
  if (!v->go) return;
  int kind = static_cast<int>(v->entityType);
  v->go->GetTransform().SetPosition(Vec3::Zero);
  pools[kind].Put(v->go);
  v->go.Reset();
}

}  // namespace kestrin
