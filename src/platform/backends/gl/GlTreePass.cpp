// Trees: one instanced batch per tree kind, built from the terrain's instances standing on its
// surface; each frame only the trees inside the view and the tree distance are drawn.
#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/Mesh.h"
#include "platform/Terrain.h"
#include "platform/backends/gl/GlRendererImpl.h"

namespace kestrin {

using namespace glrender;

void GlRenderer::Impl::UpdateTrees(const Terrain& t, GpuTerrain& g) {
  const TerrainData& d = t.Data;
  if (d.TreesVersion() == g.treesVersion) return;
  vec3 size = d.Size();
  g.treesVersion = d.TreesVersion();
  for (auto& b : g.trees) FreeBatch(b);
  g.trees.clear();
  vec3 origin = t.Position();
  size_t kinds = std::max<size_t>(d.TreePrototypes().size(), 1);
  std::vector<std::vector<float>> perKind(kinds);
  for (const TreeInstance& ti : d.TreeInstances()) {
    size_t k = ti.PrototypeIndex >= 0 && static_cast<size_t>(ti.PrototypeIndex) < kinds ? ti.PrototypeIndex : 0;
    vec3 p = origin +
             vec3(ti.Position.x * size.x, d.InterpolatedHeight(ti.Position.x, ti.Position.z), ti.Position.z * size.z);
    mat4 m = glm::translate(mat4(1), p) * glm::rotate(mat4(1), ti.Rotation, vec3(0, 1, 0)) *
             glm::scale(mat4(1), vec3(ti.WidthScale, ti.HeightScale, ti.WidthScale));
    auto& v = perKind[k];
    const float* f = glm::value_ptr(m);
    v.insert(v.end(), f, f + 16);
    v.insert(v.end(), {ti.TintColor.r, ti.TintColor.g, ti.TintColor.b, ti.TintColor.a});
  }
  for (size_t k = 0; k < kinds; ++k) {
    if (perKind[k].empty()) continue;
    std::string name = k < d.TreePrototypes().size() ? d.TreePrototypes()[k].Model : "";
    auto model = RenderAssets::FindModel(name, static_cast<int>(k));
    if (!model || !model->MeshData || model->MeshData->TriangleCount() == 0) continue;
    InstanceBatch b;
    b.model = model;
    if (k < d.TreePrototypes().size()) {
      b.colours = {d.TreePrototypes()[k].Trunk, d.TreePrototypes()[k].Foliage};
    }
    MakeBatch(b, *model->MeshData, perKind[k]);
    b.all = std::move(perKind[k]);
    vec3 lo = model->MeshData->BoundsMin(), hi = model->MeshData->BoundsMax();
    float radius = glm::length(glm::max(glm::abs(lo), glm::abs(hi)));
    for (size_t i = 0; i + 20 <= b.all.size(); i += 20) {
      float scale = std::max(glm::length(vec3(b.all[i], b.all[i + 1], b.all[i + 2])),
                             glm::length(vec3(b.all[i + 4], b.all[i + 5], b.all[i + 6])));
      b.spheres.emplace_back(b.all[i + 12], b.all[i + 13], b.all[i + 14], radius * scale);
    }
    g.trees.push_back(b);
  }
}

void GlRenderer::Impl::TreePass(const DrawList& f, const mat4& vp, GlFrameStats& stats) {
  auto viewPlanes = FrustumPlanes(vp);
  for (const Terrain* t : f.Terrains) {
    GpuTerrain& g = terrains[t];
    for (auto& b : g.trees) {
      UploadVisible(b, viewPlanes, f.CameraPosition, t->Data.TreeDrawing.TreeDistance);
      if (b.count == 0) continue;
      DrawBatch(b, stats);
      stats.trees += b.count;
    }
  }
}

}  // namespace kestrin
