#pragma once
// Terrain data, the engine's stand-in for a game engine's terrain.
//
// For the renderer (and anyone else reading a built hole):
//   - Heights: Resolution() x Resolution() floats (513 x 513), row z, column x, values 0..1 of
//     Size().y; sample (x, z) sits at world (x * Size().x / (Resolution() - 1), z * ...) plus
//     Position. Height(x, z) reads one; HeightsRaw() is the whole row-major block.
//   - Ground layers: AlphamapResolution()^2 samples (512 x 512), LayerCount() (4) weights each
//     summing to 1, interleaved [z][x][layer] (Alphamaps()); Prototypes() name each layer's
//     texture and tile size.
//   - Grass: DetailPrototypes() (3 kinds) and one DetailResolution()^2 int layer per kind, row
//     z, column x (DetailLayer(kind)); a count of 1 means a grass tuft grows in that cell.
//   - Trees: TreePrototypes() (3 models) and TreeInstances(): normalised position (x and z
//     0..1 of Size(), y 0..1 of Size().y, on the surface), width and height scale, rotation,
//     tint colour and prototype index.
// Game code fills all of it; nothing here knows about holes.
//
// Every mutating call stamps its part (heights, ground layers, grass, trees) with a fresh
// version, so the renderer knows what to upload again without comparing the data. The stamps
// come from one process-wide count: a terrain made where another one was freed never shows an
// old terrain's stamp. The plain settings structs (Detail, TreeDrawing) are read every frame
// and carry no stamp.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/render/Color.h"

namespace kestrin {

class WorkerPool;

struct SplatPrototype {
  std::string Texture;  // asset or material name
  vec2 TileSize{15, 15};
  Color Tint = Color::White();  // what the layer looks like without its texture
};

struct TreePrototype {
  std::string Model;
  Color Trunk = Color::Bytes(90, 60, 40);
  Color Foliage = Color::Bytes(60, 110, 50);
};

enum class DetailRenderMode { GrassBillboard = 0, VertexLit = 1, Grass = 2 };

struct DetailPrototype {
  std::string Texture;
  DetailRenderMode RenderMode = DetailRenderMode::GrassBillboard;
  Color HealthyColor = Color::White();
  Color DryColor = Color::White();
  float MinWidth = 0.5f, MaxWidth = 1;
  float MinHeight = 0.5f, MaxHeight = 1;
};

struct TreeInstance {
  vec3 Position{0, 0, 0};  // normalised: x, z in 0..1 of the terrain size, y 0..1 of its height
  float WidthScale = 1;
  float HeightScale = 1;
  float Rotation = 0;
  Color TintColor = Color::White();
  Color LightmapColor = Color::White();
  int PrototypeIndex = 0;
};

struct TreeDrawSettings {
  float TreeDistance = 512;
  float BillboardDistance = 60;
  float CrossFadeLength = 10;
  int MaximumFullLODCount = 2000;
};

struct DetailSettings {
  float WavingGrassStrength = 0.4f;
  float WavingGrassAmount = 0.2f;
  float WavingGrassSpeed = 0.4f;
  Color WavingGrassTint = Color::White();
  float DetailObjectDensity = 4;
  float DetailObjectDistance = 250;
  int ResolutionPerPatch = 8;
};

class TerrainData {
 public:
  TerrainData();

  // Heights: resolution n samples a side, all 0 after a resize.
  void SetHeightmapResolution(int n);
  int Resolution() const { return resolution; }
  // Copies a block of rows (z) of columns (x) starting at (x0, z0); values are clamped to 0..1.
  void SetHeights(int x0, int z0, const std::vector<float>& rowsZColsX, int width, int height);
  void SetHeights(const std::vector<float>& all) { SetHeights(0, 0, all, resolution, resolution); }
  // A new resolution and all its n x n samples at once (clamped to 0..1), with no zero fill
  // first.
  void SetAllHeights(int n, const std::vector<float>& all);
  const std::vector<float>& HeightsRaw() const { return heights; }
  // The sample at column x, row z (indices clamped to the map), 0..1.
  float Height01(int x, int z) const;
  // The sample at column x, row z in world units (times Size().y).
  float Height(int x, int z) const { return Height01(x, z) * size.y; }

  // World size (x width, y height, z length). Normalised positions scale by it.
  void SetSize(vec3 s);
  vec3 Size() const { return size; }

  // Bilinear height in world units at a normalised position (clamped to 0..1).
  float InterpolatedHeight(float nx, float nz) const;
  // Surface normal at a normalised position, from the interpolated slope of the height map.
  vec3 InterpolatedNormal(float nx, float nz) const;
  // out[i] = InterpolatedNormal(nx[i], nz) for i < count: a row of them at once.
  void InterpolatedNormals(const float* nx, float nz, size_t count, vec3* out) const;
  // out[i] = InterpolatedNormal(nx[i], nz).y for i < count, to the bit, in batches the
  // compiler can spread over vector lanes (the ground layers need only the upward part).
  void InterpolatedUps(const float* nx, float nz, size_t count, float* out) const;
  // out[j * count + i] = InterpolatedNormal(nx[i], nz[j]).y for rows j < rows, to the bit: a
  // block of rows at once, each sample row's blend along x made once for the rows that share it.
  void InterpolatedUpRows(const float* nx, size_t count, const float* nz, size_t rows, float* out) const;
  // Makes the per-sample normals the interpolated ones read, in bands on `pool`; after it the
  // const readers (heights, normals, steepness) may be called from several threads at once
  // until the next change.
  void PrepareNormals(WorkerPool& pool) const;
  // Starts loading the heights and normals the interpolated reads at (nx, nz) use, for a walk
  // that knows its next places before it reads them; changes nothing.
  void Prefetch(float nx, float nz) const;
  // Angle of the surface against the horizontal in degrees (0 flat, 90 vertical).
  float Steepness(float nx, float nz) const;

  // Ground layers.
  void SetSplatPrototypes(std::vector<SplatPrototype> p);
  const std::vector<SplatPrototype>& Prototypes() const { return splats; }
  int LayerCount() const { return static_cast<int>(splats.size()); }
  void SetAlphamapResolution(int n);
  int AlphamapResolution() const { return alphaResolution; }
  // Weights [z][x][layer]; the size must be resolution^2 x LayerCount().
  void SetAlphamaps(std::vector<float> weights);
  // Hands over the weights' storage for a rebuild to fill again, leaving no weights.
  std::vector<float> TakeAlphamaps();
  const std::vector<float>& Alphamaps() const { return alphas; }
  float Alpha(int x, int z, int layer) const;

  // Grass.
  void SetDetailPrototypes(std::vector<DetailPrototype> p);
  const std::vector<DetailPrototype>& DetailPrototypes() const { return details; }
  void SetDetailResolution(int n, int perPatch);
  int DetailResolution() const { return detailResolution; }
  // Counts [z][x] for one grass kind; the size must be resolution^2.
  void SetDetailLayer(int kind, std::vector<int32_t> counts);
  // The resolution and every kind's counts at once (one per grass kind, each resolution^2);
  // nothing changes when they do not fit.
  void SetDetailMaps(int n, int perPatch, std::vector<std::vector<int32_t>> layers);
  // The same, trading storage: `layers` comes back holding the old buffers (their counts are
  // not to be read), so a caller that fills the maps hole after hole allocates nothing anew.
  void SwapDetailMaps(int n, int perPatch, std::vector<std::vector<int32_t>>& layers);
  // Throws std::out_of_range for a kind there is not.
  const std::vector<int32_t>& DetailLayer(int kind) const;
  DetailSettings Detail;

  // Trees.
  void SetTreePrototypes(std::vector<TreePrototype> p);
  const std::vector<TreePrototype>& TreePrototypes() const { return trees; }
  void AddTreeInstance(const TreeInstance& t);
  // Appends trees in their order with one stamp (a hole's thousands at once); none, no stamp.
  void AddTreeInstances(std::vector<TreeInstance> t);
  void ClearTreeInstances();
  const std::vector<TreeInstance>& TreeInstances() const { return instances; }
  TreeDrawSettings TreeDrawing;
  // How opaque each tree is drawn (1 unless something faded it out of a camera's way); read
  // every frame and carrying no stamp. A change of the instances makes every tree opaque.
  void SetTreeOpacity(size_t index, float opacity);
  float TreeOpacity(size_t index) const { return index < opacity.size() ? opacity[index] : 1.0f; }
  // Per instance, or empty while every tree is opaque.
  const std::vector<float>& TreeOpacities() const { return opacity; }

  // Versions: each changes with every call that changes its part; Version() with any of them.
  uint64_t HeightsVersion() const { return heightsVersion; }   // heights, resolution, size
  uint64_t AlphamapsVersion() const { return alphasVersion; }  // layer prototypes and weights
  uint64_t DetailVersion() const { return detailVersion; }     // grass kinds and counts
  uint64_t TreesVersion() const { return treesVersion; }       // tree prototypes and instances
  uint64_t Version() const { return version; }

 private:
  // Stamps one part (and the whole) with the next version.
  void Changed(uint64_t& part);
  float At(int x, int z) const { return heights[static_cast<size_t>(z) * resolution + x]; }
  vec3 SampleNormal(int x, int z) const;
  // Per-sample normals, made on first use after the heights or the size change.
  const vec3* Normals() const;
  void NormalRows(int first, int last) const;

  int resolution = 0;
  vec3 size{512, 384, 512};
  std::vector<float> heights;
  mutable std::vector<vec3> normals;
  mutable bool normalsValid = false;
  std::vector<SplatPrototype> splats;
  int alphaResolution = 0;
  std::vector<float> alphas;
  std::vector<DetailPrototype> details;
  int detailResolution = 0;
  int detailPerPatch = 8;
  void ClearDetailLayers();
  std::vector<std::vector<int32_t>> detailLayers;
  // New prototypes or a new resolution clear the counts without touching megabytes: the layers
  // read as `detailZeros` (resolution^2 zeros, made once) until counts are set again.
  bool detailCleared = true;
  std::vector<int32_t> detailZeros;
  std::vector<TreePrototype> trees;
  std::vector<TreeInstance> instances;
  std::vector<float> opacity;
  uint64_t heightsVersion = 0, alphasVersion = 0, detailVersion = 0, treesVersion = 0, version = 0;
};

// The terrain component: its data, drawing settings, and a heightfield collider that reads the
// heights when it is (re-)enabled.
class Terrain : public Component {
 public:
  TerrainData Data;
  float PixelError = 6;
  float BaseMapDistance = 1000;
  bool CastShadows = true;

  // Height in world units at a world position (x, z) from the bilinear surface; outside the
  // terrain the edge is extended.
  float SampleHeight(vec3 worldPosition) const;
  vec3 Position() const;

  // The collider takes the heights current at the moment it is enabled (disable, then enable
  // to hand it new heights).
  void SetColliderEnabled(bool on);
  bool ColliderEnabled() const { return colliderEnabled; }
  // How many times the collider has been rebuilt from the heights.
  int ColliderBuilds() const { return colliderBuilds; }

  void OnDestroy() override;

 private:
  void BuildCollider();
  void DropCollider();

  bool colliderEnabled = false;
  int colliderBuilds = 0;
  std::shared_ptr<void> collider;  // the physics layer's heightfield, while enabled
};

}  // namespace kestrin
