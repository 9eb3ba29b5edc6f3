// Grass: tufts near the camera from the terrain's grass layers, rebuilt when the camera has
// walked a few metres or the layers change, swaying in the wind.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/Mesh.h"
#include "platform/Terrain.h"
#include "platform/backends/gl/GlRendererImpl.h"
#include "platform/render/RenderSettings.h"

namespace kestrin {

using namespace glrender;

void GlRenderer::Impl::BuildGrassTuft() {
  // Three crossed blades of two triangles each; darker at the root.
  grassTuft = std::make_shared<Mesh>();
  auto& m = *grassTuft;
  std::vector<int> tris;
  for (int k = 0; k < 3; ++k) {
    // The blades stand at 0, 60 and 120 degrees. A tuft is one unit wide and one high, so an
    // instance's scale is its width and height directly.
    float a = k * 3.14159265f / 3;
    vec3 side(std::cos(a) * 0.5f, 0, std::sin(a) * 0.5f);
    int base = static_cast<int>(m.Vertices.size());
    // Tips lean by -0.08, 0 and 0.08 in x, so the three blades do not end in the same line.
    vec3 lean(0.08f * (k - 1), 0, 0.05f);
    m.Vertices.insert(m.Vertices.end(),
                      {-side, side, side * 0.6f + vec3(0, 1, 0) + lean, -side * 0.6f + vec3(0, 1, 0) + lean});
    // The sideways part has length 0.5 and the upward part 0.6, so a blade is lit more like the
    // ground under it than like a wall.
    vec3 n = Normalize(glm::cross(side, vec3(0, 1, 0)) + vec3(0, 0.6f, 0));
    for (int i = 0; i < 4; ++i) m.Normals.push_back(n);
    m.Uvs.insert(m.Uvs.end(), {vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 1)});
    m.Colors.insert(m.Colors.end(), {vec4(0.55f, 0.55f, 0.55f, 1), vec4(0.55f, 0.55f, 0.55f, 1), vec4(1), vec4(1)});
    tris.insert(tris.end(), {base, base + 3, base + 1, base + 1, base + 3, base + 2});
  }
  m.SetTriangles(tris);
}

void GlRenderer::Impl::UpdateGrass(const Terrain& t, GpuTerrain& g, vec3 camera) {
  const TerrainData& d = t.Data;
  int res = d.DetailResolution();
  size_t kinds = d.DetailPrototypes().size();
  if (res <= 0 || kinds == 0) {
    for (auto& b : g.grass) FreeBatch(b);
    g.grass.clear();
    return;
  }
  const QualitySettings& quality = RenderSettings::QualityPresetInUse();
  // Measured on the ground plane from where the last rebuild took place, not from the last frame,
  // so slow walking adds up and height changes do not count.
  bool moved = Distance(vec3(camera.x, 0, camera.z), vec3(g.grassCentre.x, 0, g.grassCentre.z)) > 6;
  bool requality = quality.GrassDensity != g.grassDensity || quality.GrassDistance != g.grassDistance;
  if (d.DetailVersion() == g.detailVersion && !moved && !requality) return;
  g.detailVersion = d.DetailVersion();
  g.grassCentre = camera;
  g.grassDensity = quality.GrassDensity;
  g.grassDistance = quality.GrassDistance;
  // Freed before the clear, which drops the records FreeBatch works from.
  for (auto& b : g.grass) FreeBatch(b);
  g.grass.clear();
  vec3 origin = t.Position();
  vec3 size = d.Size();
  float cell = size.x / res;
  const float radius = std::min(quality.GrassDistance, d.Detail.DetailObjectDistance);
  // A sparser quality keeps the same share of tufts everywhere, picked by the cell alone, so
  // the ones kept do not flicker as the set is rebuilt around the camera.
  const uint32_t keep = static_cast<uint32_t>(std::clamp(quality.GrassDensity, 0.0f, 1.0f) * 65536.0f);
  int cx = static_cast<int>((camera.x - origin.x) / cell), cz = static_cast<int>((camera.z - origin.z) / cell);
  // One cell more than the division gives, as both the camera's cell and the radius are rounded
  // down; the exact distance test comes later.
  int r = static_cast<int>(radius / cell) + 1;
  for (size_t k = 0; k < kinds; ++k) {
    const auto& layer = d.DetailLayer(static_cast<int>(k));
    if (layer.size() < static_cast<size_t>(res) * res) continue;
    const DetailPrototype& proto = d.DetailPrototypes()[k];
    std::vector<float> inst;
    // Clamped to the grid, so a camera far outside the terrain leaves the loops with nothing to
    // visit.
    for (int z = std::max(0, cz - r); z <= std::min(res - 1, cz + r); ++z)
      for (int x = std::max(0, cx - r); x <= std::min(res - 1, cx + r); ++x) {
        int count = layer[static_cast<size_t>(z) * res + x];
        // The count only says whether the cell has grass: 1 and 5 both give one tuft.
        if (count <= 0) continue;
        // The hash yields 16 bits: a density of 0.25 makes keep 16384, and about a quarter of the
        // cells fall below it. At full density keep is 65536 and the test is skipped.
        if (keep < 65536u &&
            ((static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(z) * 40503u) >> 16 & 0xffffu) >= keep)
          continue;
        // A stable jitter per cell so tufts do not jump when the set is rebuilt.
        uint32_t hsh = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u ^
                       static_cast<uint32_t>(k) * 83492791u;
        // Steps the cell's hash and returns its upper 24 bits divided by 2 to the 24th, at least 0
        // and below 1. The draws come in a fixed order of x, z, width, height, turn and colour;
        // adding or moving one changes the look of every tuft.
        auto rnd = [&hsh] {
          hsh = hsh * 1664525u + 1013904223u;
          return (hsh >> 8) / 16777216.0f;
        };
        float wx = origin.x + (x + rnd()) * cell, wz = origin.z + (z + rnd()) * cell;
        float dx = wx - camera.x, dz = wz - camera.z;
        if (dx * dx + dz * dz > radius * radius) continue;
        float wy = origin.y + d.InterpolatedHeight((wx - origin.x) / size.x, (wz - origin.z) / size.z);
        float wdt = proto.MinWidth + (proto.MaxWidth - proto.MinWidth) * rnd();
        float hgt = proto.MinHeight + (proto.MaxHeight - proto.MinHeight) * rnd();
        // Scaled, then turned about its own root, then moved; the root sits 0.05 below the surface
        // so that it does not float on a slope.
        mat4 m = glm::translate(mat4(1), vec3(wx, wy - 0.05f, wz)) *
                 glm::rotate(mat4(1), rnd() * 6.283f, vec3(0, 1, 0)) * glm::scale(mat4(1), vec3(wdt, hgt, wdt));
        const float* f = glm::value_ptr(m);
        // Each instance is 20 floats, 16 of matrix column by column and 4 of colour, the layout
        // handed to MakeBatch.
        inst.insert(inst.end(), f, f + 16);
        Color c = Lerp(proto.HealthyColor, proto.DryColor, rnd());
        inst.insert(inst.end(), {c.r, c.g, c.b, 1});
      }
    // A kind with no tuft in range gets no batch, so positions in g.grass do not match kind
    // numbers.
    if (inst.empty()) continue;
    InstanceBatch b;
    b.wave = d.Detail.WavingGrassStrength * 0.12f;
    MakeBatch(b, *grassTuft, inst);
    g.grass.push_back(b);
  }
}

// Draws the batches the last UpdateGrass left and does not rebuild them itself.
void GlRenderer::Impl::GrassPass(const DrawList& f, GlFrameStats& stats) {
  for (const Terrain* t : f.Terrains) {
    GpuTerrain& g = terrains[t];
    for (auto& b : g.grass) {
      DrawBatch(b, stats);
      stats.grass += b.count;
    }
  }
}

}  // namespace kestrin
