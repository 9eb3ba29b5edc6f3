// Trees: one instanced batch per tree kind, built from the terrain's instances standing on its
// surface; each frame only the trees inside the view and the tree distance are drawn.
#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/Mesh.h"
#include "platform/Terrain.h"
#include "platform/backends/gl/GlRendererImpl.h"
#include "platform/render/RenderSettings.h"

namespace kestrin {

using namespace glrender;

void GlRenderer::Impl::UpdateTrees(const Terrain& t, GpuTerrain& g) {
  const TerrainData& d = t.Data;
  if (d.TreesVersion() == g.treesVersion) return;
  vec3 size = d.Size();
  g.treesVersion = d.TreesVersion();
  for (auto& b : g.trees) FreeBatch(b);
  for (auto& b : g.farTrees) FreeBatch(b);
  for (auto& b : g.fadedTrees) FreeBatch(b);
  g.trees.clear();
  g.farTrees.clear();
  g.fadedTrees.clear();
  vec3 origin = t.Position();
  size_t kinds = std::max<size_t>(d.TreePrototypes().size(), 1);
  std::vector<std::vector<float>> perKind(kinds);
  std::vector<std::vector<size_t>> indices(kinds);
  for (size_t index = 0; index < d.TreeInstances().size(); ++index) {
    const TreeInstance& ti = d.TreeInstances()[index];
    size_t k = ti.PrototypeIndex >= 0 && static_cast<size_t>(ti.PrototypeIndex) < kinds ? ti.PrototypeIndex : 0;
    vec3 p = origin +
             vec3(ti.Position.x * size.x, d.InterpolatedHeight(ti.Position.x, ti.Position.z), ti.Position.z * size.z);
    mat4 m = glm::translate(mat4(1), p) * glm::rotate(mat4(1), ti.Rotation, vec3(0, 1, 0)) *
             glm::scale(mat4(1), vec3(ti.WidthScale, ti.HeightScale, ti.WidthScale));
    auto& v = perKind[k];
    const float* f = glm::value_ptr(m);
    v.insert(v.end(), f, f + 16);
    v.insert(v.end(), {ti.TintColor.r, ti.TintColor.g, ti.TintColor.b, ti.TintColor.a});
    indices[k].push_back(index);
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
    b.index = std::move(indices[k]);
    InstanceBatch far;
    far.model = PlainTree(*model);
    far.colours = b.colours;
    MakeBatch(far, *far.model->MeshData, b.all);
    far.all = b.all;
    far.spheres = b.spheres;
    far.index = b.index;
    InstanceBatch faded;
    faded.model = b.model;
    faded.colours = b.colours;
    MakeBatch(faded, *model->MeshData, {});
    g.trees.push_back(b);
    g.farTrees.push_back(far);
    g.fadedTrees.push_back(faded);
  }
}

namespace {
vec3 SubMeshMin(const Mesh& m, int sub, vec3& hi) {
  vec3 lo(1e30f);
  hi = vec3(-1e30f);
  for (int i : m.SubMeshTriangles(sub)) {
    lo = glm::min(lo, m.Vertices[i]);
    hi = glm::max(hi, m.Vertices[i]);
  }
  return lo;
}
}  // namespace

// The tree in its own colours as two plain shapes fitted to its parts: a four-sided trunk and
// a six-sided double cone of foliage, some twenty triangles against the model's hundreds.
std::shared_ptr<Model> GlRenderer::Impl::PlainTree(const Model& model) {
  auto& slot = plainTrees[model.MeshData.get()];
  if (slot) return slot;
  const Mesh& src = *model.MeshData;
  auto mesh = std::make_shared<Mesh>();
  std::vector<int> parts[2];
  auto tri = [&](int sub, vec3 a, vec3 b, vec3 c) {
    vec3 n = Normalize(glm::cross(b - a, c - a));  // clockwise from the front, as the game's meshes
    for (vec3 p : {a, b, c}) {
      parts[sub].push_back(static_cast<int>(mesh->Vertices.size()));
      mesh->Vertices.push_back(p);
      mesh->Normals.push_back(n);
      mesh->Uvs.emplace_back(p.x, p.z);
      mesh->Colors.emplace_back(1);
    }
  };
  for (int sub = 0; sub < std::min(src.SubMeshCount(), 2); ++sub) {
    vec3 hi, lo = SubMeshMin(src, sub, hi);
    if (!(lo.x <= hi.x)) continue;  // an empty part
    vec3 c = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
    const int sides = sub == 0 ? 4 : 6;
    const float r = std::max(half.x, half.z);
    vec3 bottom(c.x, lo.y, c.z), top(c.x, hi.y, c.z), waist(c.x, lo.y + (hi.y - lo.y) * 0.4f, c.z);
    for (int i = 0; i < sides; ++i) {
      float a0 = 6.2831853f * i / sides, a1 = 6.2831853f * (i + 1) / sides;
      vec3 d0(std::cos(a0) * r, 0, std::sin(a0) * r), d1(std::cos(a1) * r, 0, std::sin(a1) * r);
      if (sub == 0) {  // a prism: the angles run anticlockwise from above, so b0 t0 t1 is clockwise outside
        vec3 b0 = bottom + d0, b1 = bottom + d1, t0 = top + d0, t1 = top + d1;
        tri(sub, b0, t0, t1);
        tri(sub, b0, t1, b1);
      } else {  // a double cone, widest two fifths of the way up
        vec3 w0 = waist + d0, w1 = waist + d1;
        tri(sub, w0, top, w1);
        tri(sub, w0, w1, bottom);
      }
    }
  }
  mesh->SetSubMeshCount(2);
  for (int sub = 0; sub < 2; ++sub) mesh->SetTriangles(sub, parts[sub]);
  mesh->RecalculateBounds();
  slot = std::make_shared<Model>();
  slot->MeshData = mesh;
  slot->Materials = model.Materials;
  return slot;
}

void GlRenderer::Impl::TreePass(const DrawList& f, const mat4& vp, GlFrameStats& stats) {
  auto viewPlanes = FrustumPlanes(vp);
  const float detail = RenderSettings::QualityPresetInUse().TreeDetailDistance;
  for (const Terrain* t : f.Terrains) {
    GpuTerrain& g = terrains[t];
    const float farthest = t->Data.TreeDrawing.TreeDistance;
    const std::vector<float>& opacity = t->Data.TreeOpacities();
    for (size_t k = 0; k < g.trees.size(); ++k) {
      // Every tree is drawn: in full up to the detail distance, plain beyond it; a faded one
      // waits for the blended pass.
      InstanceBatch& near = g.trees[k];
      MeshFor(*near.mesh);  // both copies stay while either may be drawn
      if (k < g.farTrees.size()) MeshFor(*g.farTrees[k].mesh);
      fadedScratch.clear();
      UploadVisibleTrees(near, viewPlanes, f.CameraPosition, std::min(farthest, detail), 0, opacity, fadedScratch);
      if (near.count > 0) {
        DrawBatch(near, stats);
        stats.trees += near.count;
      }
      if (detail < farthest && k < g.farTrees.size()) {
        InstanceBatch& far = g.farTrees[k];
        UploadVisibleTrees(far, viewPlanes, f.CameraPosition, farthest, detail, opacity, fadedScratch);
        if (far.count > 0) {
          DrawBatch(far, stats);
          stats.trees += far.count;
          stats.plainTrees += far.count;
        }
      }
      if (k < g.fadedTrees.size()) {
        InstanceBatch& faded = g.fadedTrees[k];
        faded.count = static_cast<int>(fadedScratch.size() / 20);
        glBindBuffer(GL_ARRAY_BUFFER, faded.instances);
        glBufferData(GL_ARRAY_BUFFER, fadedScratch.size() * 4, fadedScratch.data(), GL_STREAM_DRAW);
      }
    }
  }
}

// The trees faded out of the way, over everything opaque and the sky: blended at their
// opacity, testing depth without writing it, their back faces culled so a crown does not
// darken itself.
void GlRenderer::Impl::FadedTreePass(const DrawList& f, GlFrameStats& stats) {
  bool begun = false;
  for (const Terrain* t : f.Terrains) {
    auto found = terrains.find(t);
    if (found == terrains.end()) continue;
    for (InstanceBatch& faded : found->second.fadedTrees) {
      if (faded.count <= 0) continue;
      if (!begun) {
        glUseProgram(mesh.id);
        SetMat(mesh, "uModel", mat4(1));
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        begun = true;
      }
      DrawBatch(faded, stats);
      stats.trees += faded.count;
    }
  }
  if (!begun) return;
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace kestrin
