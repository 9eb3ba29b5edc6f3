/*
 * Holds a terrain's heights, texture weights, grass counts and trees, and answers height and
 * normal queries at normalised coordinates from 0 to 1. Heights are stored as fractions and scaled
 * by the size on reading. Setters check their input, store it and stamp the changed part with a
 * new version; a change to heights or size also invalidates the cached normals, which are rebuilt
 * on the next use or ahead of time by PrepareNormals. The batch queries repeat the arithmetic of
 * the single ones in the same order so that their results agree. Terrain places this data in the
 * world and switches its collider.
 */
#include "platform/Terrain.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/WorkerPool.h"

namespace kestrin {

namespace {
// One counter serves all terrain data, so two instances never share a version number and a reader
// that remembers one can also tell that the data object was swapped. It is atomic because
// instances may be changed on different threads.
std::atomic<uint64_t> lastVersion{0};
}  // namespace

TerrainData::TerrainData() {
  // 33 samples a side make 32 cells. This call also stamps the heights' version, so only the other
  // three parts are stamped below.
  SetHeightmapResolution(33);
  Changed(alphasVersion);
  Changed(detailVersion);
  Changed(treesVersion);
}

// The part and the whole get the same new number: a reader compares the overall version first and
// then looks for the part that moved.
void TerrainData::Changed(uint64_t& part) { part = version = ++lastVersion; }

void TerrainData::SetHeightmapResolution(int n) {
  if (n < 2) throw Error("A height map needs at least 2 samples a side, got " + std::to_string(n) + ".");
  resolution = n;
  heights.assign(static_cast<size_t>(n) * n, 0.0f);
  normalsValid = false;
  Changed(heightsVersion);
}

void TerrainData::SetHeights(int x0, int z0, const std::vector<float>& block, int width, int height) {
  // One factor is widened to size_t before the multiplication, so a large block's count does not
  // overflow int.
  if (width < 0 || height < 0 || block.size() < static_cast<size_t>(width) * height)
    throw Error("Height block is smaller than its stated size.");
  if (x0 < 0 || z0 < 0 || x0 + width > resolution || z0 + height > resolution)
    throw Error("Height block does not fit the height map.");
  // The block is stored row z, then column x, like the map itself. Values are clamped to 0..1
  // because the vertical size is applied on reading.
  for (int z = 0; z < height; ++z)
    for (int x = 0; x < width; ++x)
      heights[static_cast<size_t>(z0 + z) * resolution + (x0 + x)] =
          std::clamp(block[static_cast<size_t>(z) * width + x], 0.0f, 1.0f);
  normalsValid = false;
  Changed(heightsVersion);
}

// Replaces resolution and heights in one step without first filling the map with zeros. Values
// past the first n * n are ignored.
void TerrainData::SetAllHeights(int n, const std::vector<float>& all) {
  if (n < 2) throw Error("A height map needs at least 2 samples a side, got " + std::to_string(n) + ".");
  const size_t count = static_cast<size_t>(n) * n;
  if (all.size() < count) throw Error("Height block is smaller than its stated size.");
  resolution = n;
  heights.resize(count);
  for (size_t i = 0; i < count; ++i) heights[i] = std::clamp(all[i], 0.0f, 1.0f);
  normalsValid = false;
  Changed(heightsVersion);
}

void TerrainData::SetSize(vec3 s) {
  size = s;
  normalsValid = false;
  Changed(heightsVersion);
}

// Positions outside the map read the nearest edge sample. The result is the stored fraction, not
// yet multiplied by size.y.
float TerrainData::Height01(int x, int z) const {
  x = std::clamp(x, 0, resolution - 1);
  z = std::clamp(z, 0, resolution - 1);
  return At(x, z);
}

namespace {
// Cell and fraction of a normalised coordinate on an n-sample axis.
inline void Locate(float n01, int res, int& cell, float& frac) {
  float f = std::clamp(n01, 0.0f, 1.0f) * static_cast<float>(res - 1);
  // The cell stops at res - 2 so that cell + 1 is always a sample. With 33 samples, 0.5 gives cell
  // 16 and fraction 0, while 1.0 gives f = 32, which becomes cell 31 and fraction 1.
  cell = std::min(static_cast<int>(f), res - 2);
  frac = f - static_cast<float>(cell);
}
}  // namespace

float TerrainData::InterpolatedHeight(float nx, float nz) const {
  // Clamping lets a NaN through, and converting one to int is undefined, so it is answered before
  // Locate.
  if (std::isnan(nx) || std::isnan(nz)) return 0;
  int x, z;
  float fx, fz;
  Locate(nx, resolution, x, fx);
  Locate(nz, resolution, z, fz);
  float a = At(x, z), b = At(x + 1, z), c = At(x, z + 1), d = At(x + 1, z + 1);
  // Blends along x on the two rows first, then between them along z; InterpolatedNormals uses the
  // same scheme.
  float top = a + (b - a) * fx, bottom = c + (d - c) * fx;
  return (top + (bottom - top) * fz) * size.y;
}

namespace {
// Normalize (platform/Math) spelled out where it runs hundreds of thousands of times a hole,
// with the very operations in the same order.
inline vec3 UnitOrZero(vec3 v) {
  float m = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (m > 1e-5f) return vec3(v.x / m, v.y / m, v.z / m);
  return Vec3::Zero;
}
}  // namespace

vec3 TerrainData::SampleNormal(int x, int z) const {
  // Inside the map the slope is taken across both neighbours, at the border from the sample itself
  // to its one neighbour. With 33 samples over 320 units a step is 10, so the span is 20 inside
  // and 10 at the border.
  int x0 = std::max(x - 1, 0), x1 = std::min(x + 1, resolution - 1);
  int z0 = std::max(z - 1, 0), z1 = std::min(z + 1, resolution - 1);
  float stepX = size.x / static_cast<float>(resolution - 1);
  float stepZ = size.z / static_cast<float>(resolution - 1);
  float dhdx = (At(x1, z) - At(x0, z)) * size.y / (static_cast<float>(x1 - x0) * stepX);
  float dhdz = (At(x, z1) - At(x, z0)) * size.y / (static_cast<float>(z1 - z0) * stepZ);
  // The upward part is 1 before scaling, so flat ground gives (0, 1, 0) and steeper slopes tilt
  // away from the rise.
  return UnitOrZero(vec3(-dhdx, 1.0f, -dhdz));
}

namespace {
// The inner samples' unit normals of a row, as quotients and lengths. A function of its own, so
// the loop stays on vector lanes (eight where the processor has AVX2; division and square root
// are exact either way, so the bits do not depend on the lanes).
[[gnu::target_clones("avx2", "default"), gnu::noinline]] void UnitRow(
    const float* __restrict row, const float* __restrict up, const float* __restrict down, int n, float height,
    float spanX, float spanZ, float* __restrict ox, float* __restrict oy, float* __restrict oz,
    float* __restrict ol) {
  // Columns 0 and n - 1 lack a neighbour and are left to the caller. The output arrays must not
  // overlap each other or the input rows, as __restrict promises. Multiplying by the height before
  // dividing by the span matches SampleNormal, which keeps border and inner samples consistent.
  for (int x = 1; x < n - 1; ++x) {
    const float vx = -((row[x + 1] - row[x - 1]) * height / spanX);
    const float vz = -((up[x] - down[x]) * height / spanZ);
    const float m = std::sqrt(vx * vx + 1.0f * 1.0f + vz * vz);
    ox[x] = vx / m;
    oy[x] = 1.0f / m;
    oz[x] = vz / m;
    ol[x] = m;
  }
}
}  // namespace

// Fills rows first to last - 1 of the normals array, which must already have its full size. It
// reads only heights and writes only its own rows, with scratch buffers of its own, so separate
// ranges can run at the same time.
void TerrainData::NormalRows(int first, int last) const {
  const int n = resolution;
  const float stepX = size.x / static_cast<float>(n - 1), stepZ = size.z / static_cast<float>(n - 1);
  // Inside the map both neighbours exist: two steps apart, the same for every sample.
  const float spanX = 2.0f * stepX, spanZ = 2.0f * stepZ;
  const float height = size.y;
  std::vector<float> qx(n), qy(n), qz(n), lens(n);
  for (int z = first; z < last; ++z) {
    vec3* out = &normals[static_cast<size_t>(z) * n];
    // The first and last rows have a neighbour row on one side only, so the fixed two-step span
    // does not hold there.
    if (z == 0 || z == n - 1 || n < 3) {
      for (int x = 0; x < n; ++x) out[x] = SampleNormal(x, z);
      continue;
    }
    const float* rowAt = &heights[static_cast<size_t>(z) * n];
    out[0] = SampleNormal(0, z);
    // UnitOrZero spelled out over the row in plain loops the compiler puts on vector lanes:
    // the quotients first, then the rare zero (a flat 1 upwards never is one).
    UnitRow(rowAt, rowAt + n, rowAt - n, n, height, spanX, spanZ, qx.data(), qy.data(), qz.data(), lens.data());
    for (int x = 1; x < n - 1; ++x)
      out[x] = lens[x] > 1e-5f ? vec3(qx[x], qy[x], qz[x]) : Vec3::Zero;
    out[n - 1] = SampleNormal(n - 1, z);
  }
}

// The cache is filled on first use from a const method, so readers on several threads need it
// built beforehand. The pointer holds until the heights or the size change.
const vec3* TerrainData::Normals() const {
  if (!normalsValid) {
    normals.resize(heights.size());
    NormalRows(0, resolution);
    normalsValid = true;
  }
  return normals.data();
}

void TerrainData::PrepareNormals(WorkerPool& pool) const {
  if (normalsValid) return;
  normals.resize(heights.size());
  // The array is resized before the work is split, since the workers write straight into it.
  pool.RunRows(resolution, [this](int first, int last) { NormalRows(first, last); });
  normalsValid = true;
}

vec3 TerrainData::InterpolatedNormal(float nx, float nz) const {
  vec3 n;
  InterpolatedNormals(&nx, nz, 1, &n);
  return n;
}

void TerrainData::InterpolatedNormals(const float* nx, float nz, size_t count, vec3* out) const {
  if (std::isnan(nz)) {
    std::fill(out, out + count, Vec3::Up);
    return;
  }
  int z, x;
  float fz, fx;
  Locate(nz, resolution, z, fz);
  // Locate keeps z at most resolution - 2, so the row after it exists.
  const vec3* row0 = Normals() + static_cast<size_t>(z) * resolution;
  const vec3* row1 = row0 + resolution;
  for (size_t i = 0; i < count; ++i) {
    if (std::isnan(nx[i])) {
      out[i] = Vec3::Up;
      continue;
    }
    Locate(nx[i], resolution, x, fx);
    vec3 a = row0[x], b = row0[x + 1], c = row1[x], d = row1[x + 1];
    vec3 top = a + (b - a) * fx, bottom = c + (d - c) * fx;
    // A blend of unit vectors is usually shorter than 1, so it has to be normalised again.
    vec3 n = UnitOrZero(top + (bottom - top) * fz);
    out[i] = n == Vec3::Zero ? Vec3::Up : n;
  }
}

void TerrainData::InterpolatedUps(const float* nx, float nz, size_t count, float* out) const {
  if (std::isnan(nz)) {
    std::fill(out, out + count, 1.0f);
    return;
  }
  int z;
  float fz;
  Locate(nz, resolution, z, fz);
  const vec3* row0 = Normals() + static_cast<size_t>(z) * resolution;
  const vec3* row1 = row0 + resolution;
  // The same operations as InterpolatedNormals in the same order, a batch at a time: first the
  // four corners of every sample side by side, then the arithmetic in plain loops over them.
  constexpr size_t kBatch = 64;
  // The first index of c is three times the corner plus the axis: 0 to 2 hold the upper-left
  // corner's x, y and z, 3 to 5 its neighbour along x, and 6 to 11 the same pair one row further
  // in z.
  float fx[kBatch], c[12][kBatch], lens[kBatch];
  for (size_t base = 0; base < count; base += kBatch) {
    const size_t m = std::min(kBatch, count - base);
    bool nan = false;
    for (size_t i = 0; i < m; ++i) {
      const float v = nx[base + i];
      nan |= std::isnan(v);
      int x;
      // After a NaN, the rest of the batch is located at 0 just to keep the index valid; these
      // values are dropped, as the whole batch is redone below.
      Locate(nan ? 0.0f : v, resolution, x, fx[i]);
      const vec3 &a = row0[x], &b = row0[x + 1], &cc = row1[x], &d = row1[x + 1];
      c[0][i] = a.x, c[1][i] = a.y, c[2][i] = a.z;
      c[3][i] = b.x, c[4][i] = b.y, c[5][i] = b.z;
      c[6][i] = cc.x, c[7][i] = cc.y, c[8][i] = cc.z;
      c[9][i] = d.x, c[10][i] = d.y, c[11][i] = d.z;
    }
    if (nan) {  // never in a build; the one-at-a-time form knows what a NaN gives
      vec3 n[kBatch];
      InterpolatedNormals(nx + base, nz, m, n);
      for (size_t i = 0; i < m; ++i) out[base + i] = n[i].y;
      continue;
    }
    float* o = out + base;
    for (size_t i = 0; i < m; ++i) {
      const float f = fx[i];
      const float topX = c[0][i] + (c[3][i] - c[0][i]) * f, bottomX = c[6][i] + (c[9][i] - c[6][i]) * f;
      const float topY = c[1][i] + (c[4][i] - c[1][i]) * f, bottomY = c[7][i] + (c[10][i] - c[7][i]) * f;
      const float topZ = c[2][i] + (c[5][i] - c[2][i]) * f, bottomZ = c[8][i] + (c[11][i] - c[8][i]) * f;
      const float nX = topX + (bottomX - topX) * fz;
      const float nY = topY + (bottomY - topY) * fz;
      const float nZ = topZ + (bottomZ - topZ) * fz;
      const float len = std::sqrt(nX * nX + nY * nY + nZ * nZ);
      // UnitOrZero, then a zero normal reads as straight up. The quotient is made either way
      // and the rare zero put right below: a branch here would keep the loop off the lanes.
      o[i] = nY / len;
      lens[i] = len;
    }
    // The negated test also catches a NaN length, which a plain "less than" would miss.
    for (size_t i = 0; i < m; ++i)
      if (!(lens[i] > 1e-5f)) o[i] = 1.0f;
  }
}

namespace {
// A row of unit normals' upward parts from the blends along x of the rows above and below.
[[gnu::target_clones("avx2", "default"), gnu::noinline]] void UpRow(
    const float* __restrict tx, const float* __restrict ty, const float* __restrict tz, const float* __restrict bx,
    const float* __restrict by, const float* __restrict bz, float fz, size_t count, float* __restrict out,
    float* __restrict lens) {
  // The blends along x come in ready made, so only the blend along z and the normalisation remain
  // for each output row.
  for (size_t i = 0; i < count; ++i) {
    const float nX = tx[i] + (bx[i] - tx[i]) * fz;
    const float nY = ty[i] + (by[i] - ty[i]) * fz;
    const float nZ = tz[i] + (bz[i] - tz[i]) * fz;
    const float len = std::sqrt(nX * nX + nY * nY + nZ * nZ);
    out[i] = nY / len;
    lens[i] = len;
  }
  for (size_t i = 0; i < count; ++i)
    if (!(lens[i] > 1e-5f)) out[i] = 1.0f;  // UnitOrZero's zero reads as straight up
}
}  // namespace

void TerrainData::InterpolatedUpRows(const float* nx, size_t count, const float* nz, size_t rows, float* out) const {
  bool nan = false;
  // One scan over both axes up front lets the loops below run without NaN tests.
  for (size_t i = 0; i < count; ++i) nan |= std::isnan(nx[i]);
  for (size_t j = 0; j < rows; ++j) nan |= std::isnan(nz[j]);
  if (nan) {  // never in a build: row by row, which knows what a NaN gives
    for (size_t j = 0; j < rows; ++j) InterpolatedUps(nx, nz[j], count, out + j * count);
    return;
  }
  const vec3* all = Normals();
  std::vector<int> cell(count);
  std::vector<float> fx(count), lens(count);
  // The columns are the same for each output row, so their cells and fractions are worked out
  // once.
  for (size_t i = 0; i < count; ++i) Locate(nx[i], resolution, cell[i], fx[i]);
  // Two sample rows blended along x, kept while the next output row still needs them.
  struct Blend {
    int row = -1;
    std::vector<float> x, y, z;
  } slots[2];
  auto blended = [&](int r, int keep) -> const Blend& {
    for (Blend& b : slots)
      if (b.row == r) return b;
    // Reuses the slot that does not hold the row the caller still needs. Going from z = 4 to z =
    // 5, row 5 is found in its slot and row 6 overwrites row 4. Without `keep`, fetching the
    // bottom row could overwrite the top one while it is in use.
    Blend& b = slots[0].row == keep ? slots[1] : slots[0];
    b.row = r;
    b.x.resize(count);
    b.y.resize(count);
    b.z.resize(count);
    const vec3* row = all + static_cast<size_t>(r) * resolution;
    for (size_t i = 0; i < count; ++i) {
      const vec3 &a = row[cell[i]], &c = row[cell[i] + 1];
      const float f = fx[i];
      b.x[i] = a.x + (c.x - a.x) * f;
      b.y[i] = a.y + (c.y - a.y) * f;
      b.z[i] = a.z + (c.z - a.z) * f;
    }
    return b;
  };
  for (size_t j = 0; j < rows; ++j) {
    int z;
    float fz;
    Locate(nz[j], resolution, z, fz);
    const Blend& top = blended(z, z + 1);
    const Blend& bottom = blended(z + 1, z);
    UpRow(top.x.data(), top.y.data(), top.z.data(), bottom.x.data(), bottom.y.data(), bottom.z.data(), fz, count,
          out + j * count, lens.data());
  }
}

void TerrainData::Prefetch(float nx, float nz) const {
  if (std::isnan(nx) || std::isnan(nz)) return;
  int x, z;
  float f;
  Locate(nx, resolution, x, f);
  Locate(nz, resolution, z, f);
  // Both the next row and the next column exist because Locate stops one cell short of the edge.
  const size_t at = static_cast<size_t>(z) * resolution + x, below = at + resolution;
  __builtin_prefetch(&heights[at]);
  __builtin_prefetch(&heights[below]);
  // Only hints are given here: normals that are not built yet are left alone rather than computed.
  if (!normalsValid) return;
  // A sample's normal and the next may straddle two lines.
  __builtin_prefetch(&normals[at]);
  __builtin_prefetch(&normals[at + 1].z);
  __builtin_prefetch(&normals[below]);
  __builtin_prefetch(&normals[below + 1].z);
}

float TerrainData::Steepness(float nx, float nz) const {
  vec3 n = InterpolatedNormal(nx, nz);
  // The angle from straight up in degrees: an upward part of 1 gives 0 and one of 0.5 gives 60.
  // The clamp keeps a value rounded slightly past 1 from turning acos into NaN.
  return std::acos(std::clamp(n.y, -1.0f, 1.0f)) * Rad2Deg;
}

void TerrainData::SetSplatPrototypes(std::vector<SplatPrototype> p) {
  splats = std::move(p);
  // The weights are interleaved by layer, so they mean nothing once the layer list changes. Until
  // new ones are set, Alpha returns 0.
  alphas.clear();
  Changed(alphasVersion);
}

void TerrainData::SetAlphamapResolution(int n) {
  if (n < 1) throw Error("An alpha map needs at least 1 sample a side.");
  alphaResolution = n;
  alphas.clear();
  Changed(alphasVersion);
}

void TerrainData::SetAlphamaps(std::vector<float> weights) {
  // One weight per sample and layer: a resolution of 4 with 3 layers needs 48.
  size_t want = static_cast<size_t>(alphaResolution) * alphaResolution * splats.size();
  if (weights.size() != want)
    throw Error("Alpha maps hold " + std::to_string(weights.size()) + " weights, the terrain expects " +
                std::to_string(want) + ".");
  alphas = std::move(weights);
  Changed(alphasVersion);
}

std::vector<float> TerrainData::TakeAlphamaps() {
  std::vector<float> out = std::move(alphas);
  // A moved-from vector has no specified content, so it is cleared to make the map definitely
  // empty.
  alphas.clear();
  Changed(alphasVersion);
  return out;
}

float TerrainData::Alpha(int x, int z, int layer) const {
  if (alphas.empty() || x < 0 || z < 0 || x >= alphaResolution || z >= alphaResolution || layer < 0 ||
      layer >= LayerCount())
    return 0;
  // With a resolution of 4 and 3 layers, sample (1, 2) of layer 2 is at (2 * 4 + 1) * 3 + 2 = 29.
  return alphas[(static_cast<size_t>(z) * alphaResolution + x) * splats.size() + layer];
}

// Clearing sets a flag instead of zeroing each layer; DetailLayer then returns one shared zero
// layer for every kind. The old buffers stay in detailLayers, where a later SwapDetailMaps hands
// them to its caller. The zero layer must match the current resolution, so callers change that
// first.
void TerrainData::ClearDetailLayers() {
  detailCleared = true;
  const size_t cells = static_cast<size_t>(detailResolution) * detailResolution;
  if (detailZeros.size() != cells) detailZeros.assign(cells, 0);
}

const std::vector<int32_t>& TerrainData::DetailLayer(int kind) const {
  if (kind < 0 || kind >= static_cast<int>(details.size()))
    throw std::out_of_range("No grass kind " + std::to_string(kind) + ".");
  return detailCleared ? detailZeros : detailLayers[static_cast<size_t>(kind)];
}

void TerrainData::SetDetailPrototypes(std::vector<DetailPrototype> p) {
  details = std::move(p);
  ClearDetailLayers();
  Changed(detailVersion);
}

void TerrainData::SetDetailResolution(int n, int perPatch) {
  if (n < 1 || perPatch < 1) throw Error("A detail map needs a positive resolution and patch size.");
  detailResolution = n;
  detailPerPatch = perPatch;
  Detail.ResolutionPerPatch = perPatch;
  ClearDetailLayers();
  Changed(detailVersion);
}

void TerrainData::SetDetailMaps(int n, int perPatch, std::vector<std::vector<int32_t>> layers) {
  // The parameter is a local copy, so the previous layers swapped into it are freed on return.
  SwapDetailMaps(n, perPatch, layers);
}

void TerrainData::SwapDetailMaps(int n, int perPatch, std::vector<std::vector<int32_t>>& layers) {
  // The checks come before the first assignment, so a rejected call leaves the terrain as it was.
  // After success `layers` holds the previous buffers, which the caller can refill; their number
  // and sizes may differ from the new ones.
  if (n < 1 || perPatch < 1) throw Error("A detail map needs a positive resolution and patch size.");
  if (layers.size() != details.size())
    throw Error("Grass needs " + std::to_string(details.size()) + " layers, got " + std::to_string(layers.size()) + ".");
  for (const auto& counts : layers)
    if (counts.size() != static_cast<size_t>(n) * n) throw Error("A grass layer must hold resolution x resolution counts.");
  detailResolution = n;
  detailPerPatch = perPatch;
  Detail.ResolutionPerPatch = perPatch;
  detailLayers.swap(layers);
  detailCleared = false;
  Changed(detailVersion);
}

void TerrainData::SetDetailLayer(int kind, std::vector<int32_t> counts) {
  if (kind < 0 || kind >= static_cast<int>(details.size())) throw Error("No grass kind " + std::to_string(kind) + ".");
  if (counts.size() != static_cast<size_t>(detailResolution) * detailResolution)
    throw Error("A grass layer must hold resolution x resolution counts.");
  if (detailCleared) {  // the other kinds become real zeros
    // The kept buffers may date from another resolution or another number of kinds, so both are
    // set afresh.
    detailLayers.resize(details.size());
    for (auto& other : detailLayers) other.assign(counts.size(), 0);
    detailCleared = false;
  }
  detailLayers[static_cast<size_t>(kind)] = std::move(counts);
  Changed(detailVersion);
}

void TerrainData::SetTreePrototypes(std::vector<TreePrototype> p) {
  trees = std::move(p);
  Changed(treesVersion);
}

void TerrainData::AddTreeInstance(const TreeInstance& t) {
  instances.push_back(t);
  // Opacities are stored by instance index. Dropping them returns the trees to full opacity, and
  // SetTreeOpacity builds the list again at the new size.
  opacity.clear();
  Changed(treesVersion);
}

void TerrainData::AddTreeInstances(std::vector<TreeInstance> t) {
  // An empty batch changes nothing, so the version and the opacities stay as they are.
  if (t.empty()) return;
  if (instances.empty())
    instances = std::move(t);
  else
    instances.insert(instances.end(), t.begin(), t.end());
  opacity.clear();
  Changed(treesVersion);
}

void TerrainData::ClearTreeInstances() {
  instances.clear();
  opacity.clear();
  Changed(treesVersion);
}

void TerrainData::SetTreeOpacity(size_t index, float o) {
  if (index >= instances.size()) return;
  // The list is made on the first change, with 1 for the trees not set yet. An index past the end
  // is ignored.
  if (opacity.size() != instances.size()) opacity.assign(instances.size(), 1.0f);
  opacity[index] = std::clamp(o, 0.0f, 1.0f);
}

vec3 Terrain::Position() const { return GetTransform().Position(); }

float Terrain::SampleHeight(vec3 world) const {
  vec3 origin = Position();
  vec3 s = Data.Size();
  // Only the terrain's position is taken off, not its rotation or scale. With the origin at x =
  // 100 and a size of 200, world x = 150 becomes 0.25. Points outside the terrain get the height
  // of its edge.
  return Data.InterpolatedHeight((world.x - origin.x) / s.x, (world.z - origin.z) / s.z) + origin.y;
}

void Terrain::SetColliderEnabled(bool on) {
  // Repeating the current state does nothing, so the collider is not rebuilt; to take in new
  // heights it has to be switched off and on.
  if (on == colliderEnabled) return;
  colliderEnabled = on;
  if (on)
    BuildCollider();
  else
    DropCollider();
}

// Drops the collider whatever the enabled flag says, and leaves the flag unchanged.
void Terrain::OnDestroy() { DropCollider(); }

}  // namespace kestrin
