/*
 * Turns a terrain's placed trees into upright cylinders and tests points and segments against
 * them. TreeSolidsNear gets one Shape per prototype from ShapeOf, which measures the model's
 * sub-meshes, then drops the instances too far from the segment on the ground plane and scales the
 * shape for the rest. The resulting TreeSolid values hold world positions and sizes of their own,
 * so their queries need neither terrain nor model. CylinderSpan does the clipping behind CrownSpan
 * and Blocks.
 */
#include "platform/TreeSolids.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/Mesh.h"
#include "platform/Terrain.h"
#include "platform/render/RenderAssets.h"

namespace kestrin {

namespace {

struct Shape {
  float trunkRadius = 0, trunkTop = 0, crownRadius = 0, crownBottom = 0, crownTop = 0;
};

// Fitted once per model; a model without parts is a bare point that blocks nothing.
Shape ShapeOf(const std::shared_ptr<Model>& model) {
  // Each entry keeps its mesh, so no later mesh can take the address it is found by.
  static std::unordered_map<const Mesh*, std::pair<std::shared_ptr<Mesh>, Shape>> shapes;
  if (!model || !model->MeshData) return {};
  const Mesh& m = *model->MeshData;
  auto it = shapes.find(&m);
  if (it != shapes.end()) return it->second.second;
  Shape s;
  for (int sub = 0; sub < m.SubMeshCount(); ++sub) {
    // The radius is that of the farthest vertex from the model's vertical axis, so parts drawn off
    // centre widen the cylinder.
    float radius = 0, lo = 1e30f, hi = -1e30f;
    for (int i : m.SubMeshTriangles(sub)) {
      const vec3 v = m.Vertices[static_cast<size_t>(i)];
      radius = std::max(radius, std::sqrt(v.x * v.x + v.z * v.z));
      lo = std::min(lo, v.y);
      hi = std::max(hi, v.y);
    }
    // Bounds still inverted mean the sub-mesh has no triangles; without the skip they would be
    // stored as heights.
    if (lo > hi) continue;
    if (sub == 0) {
      s.trunkRadius = radius;
      s.trunkTop = hi;
    } else if (s.crownTop <= s.crownBottom) {
      // The first crown part replaces the zeros. Merging it with them would pull crownBottom down
      // to 0, so a crown from 2 to 6 would reach the ground.
      s.crownRadius = radius;
      s.crownBottom = lo;
      s.crownTop = hi;
    } else {
      s.crownRadius = std::max(s.crownRadius, radius);
      s.crownBottom = std::min(s.crownBottom, lo);
      s.crownTop = std::max(s.crownTop, hi);
    }
  }
  shapes.emplace(&m, std::make_pair(model->MeshData, s));
  return s;
}

// The squared distance from point p to the segment a..b, seen from above, and where on it.
float FlatDistance2(vec2 p, vec2 a, vec2 b, float& share) {
  const vec2 d = b - a;
  const float l2 = glm::dot(d, d);
  // A segment of no length counts as the point a. For p (3, 4) and a segment from (0, 0) to (10,
  // 0), share is 30 / 100 = 0.3 and the result is 16.
  share = l2 > 1e-12f ? std::clamp(glm::dot(p - a, d) / l2, 0.0f, 1.0f) : 0.0f;
  const vec2 q = a + d * share - p;
  return glm::dot(q, q);
}

// The shares of a..b inside the upright cylinder of `radius` about `axis` between y0 and y1.
bool CylinderSpan(vec3 a, vec3 b, vec3 axis, float radius, float y0, float y1, float& enter, float& leave) {
  if (!(radius > 0) || !(y1 > y0)) return false;
  float t0 = 0, t1 = 1;
  // The slab between the heights.
  const float dy = b.y - a.y;
  if (std::abs(dy) < 1e-9f) {
    if (a.y < y0 || a.y > y1) return false;
  } else {
    float s0 = (y0 - a.y) / dy, s1 = (y1 - a.y) / dy;
    if (s0 > s1) std::swap(s0, s1);
    t0 = std::max(t0, s0);
    t1 = std::min(t1, s1);
    if (t0 > t1) return false;
  }
  // The circle seen from above.
  const vec2 o(a.x - axis.x, a.z - axis.z), d(b.x - a.x, b.z - a.z);
  // Solves |o + t * d| = radius for t. From x = -4 to x = 4 past an axis at 0 with radius 2, qa is
  // 64, qb -64 and qc 12, so the roots are 0.25 and 0.75.
  const float qa = glm::dot(d, d), qb = 2 * glm::dot(o, d), qc = glm::dot(o, o) - radius * radius;
  if (qa < 1e-12f) {
    if (qc > 0) return false;
  } else {
    const float disc = qb * qb - 4 * qa * qc;
    if (disc < 0) return false;
    const float r = std::sqrt(disc);
    t0 = std::max(t0, (-qb - r) / (2 * qa));
    t1 = std::min(t1, (-qb + r) / (2 * qa));
    if (t0 > t1) return false;
  }
  enter = t0;
  leave = t1;
  return true;
}

}  // namespace

bool TreeSolid::CrownContains(vec3 p, float margin) const {
  const float dx = p.x - Base.x, dz = p.z - Base.z, r = CrownRadius + margin;
  // The bare radius is tested first so that margin cannot grow a crown on a tree that has none.
  return CrownRadius > 0 && dx * dx + dz * dz <= r * r && p.y >= Base.y + CrownBottom - margin &&
         p.y <= Base.y + CrownTop + margin;
}

bool TreeSolid::Contains(vec3 p, float margin) const {
  if (CrownContains(p, margin)) return true;
  const float dx = p.x - Base.x, dz = p.z - Base.z, r = TrunkRadius + margin;
  return TrunkRadius > 0 && dx * dx + dz * dz <= r * r && p.y >= Base.y - margin && p.y <= Base.y + TrunkTop + margin;
}

bool TreeSolid::CrownSpan(vec3 a, vec3 b, float margin, float& enter, float& leave) const {
  return CylinderSpan(a, b, Base, CrownRadius + margin, Base.y + CrownBottom - margin, Base.y + CrownTop + margin,
                      enter, leave);
}

bool TreeSolid::Blocks(vec3 a, vec3 b, float margin) const {
  float enter = 0, leave = 0;
  return CrownSpan(a, b, margin, enter, leave) ||
         CylinderSpan(a, b, Base, TrunkRadius + margin, Base.y - margin, Base.y + TrunkTop + margin, enter, leave);
}

std::vector<TreeSolid> TreeSolidsNear(const Terrain& terrain, vec3 a, vec3 b, float reach) {
  std::vector<TreeSolid> out;
  const TerrainData& d = terrain.Data;
  const auto& prototypes = d.TreePrototypes();
  if (d.TreeInstances().empty()) return out;
  std::vector<Shape> shapes;
  // At least one shape is made even without prototypes, because an instance whose PrototypeIndex
  // is out of range falls back to entry 0.
  for (size_t k = 0; k < std::max<size_t>(prototypes.size(), 1); ++k)
    shapes.push_back(ShapeOf(RenderAssets::FindModel(k < prototypes.size() ? prototypes[k].Model : "", static_cast<int>(k))));
  const vec3 size = d.Size(), origin = terrain.Position();
  const vec2 fa(a.x, a.z), fb(b.x, b.z);
  const auto& instances = d.TreeInstances();
  for (size_t i = 0; i < instances.size(); ++i) {
    const TreeInstance& t = instances[i];
    const size_t k = t.PrototypeIndex >= 0 && static_cast<size_t>(t.PrototypeIndex) < shapes.size() ? t.PrototypeIndex : 0;
    const Shape& s = shapes[k];
    const float radius = std::max(s.crownRadius, s.trunkRadius) * t.WidthScale + reach;
    const vec2 at(origin.x + t.Position.x * size.x, origin.z + t.Position.z * size.z);
    float share = 0;  // most trees are far from the segment: only the few near it are measured
    if (FlatDistance2(at, fa, fb, share) > radius * radius) continue;
    TreeSolid solid;
    solid.Index = i;
    // Position holds shares of the terrain's size, so InterpolatedHeight takes them unscaled,
    // while `at` has them in world units; at.y is the world z.
    solid.Base = vec3(at.x, d.InterpolatedHeight(t.Position.x, t.Position.z) + origin.y, at.y);
    solid.TrunkRadius = s.trunkRadius * t.WidthScale;
    solid.TrunkTop = s.trunkTop * t.HeightScale;
    solid.CrownRadius = s.crownRadius * t.WidthScale;
    solid.CrownBottom = s.crownBottom * t.HeightScale;
    solid.CrownTop = s.crownTop * t.HeightScale;
    out.push_back(solid);
  }
  return out;
}

}  // namespace kestrin
