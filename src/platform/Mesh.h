#pragma once
// Run-time mesh data: what colliders ray-cast against, what the flight line builds and what the
// renderer draws. The whole triangle list is every sub-mesh's triangles, sub-mesh 0 first, so a
// triangle index from a ray cast counts into that whole list.
#include <vector>

#include "platform/Math.h"

namespace kestrin {

class Mesh {
 public:
  std::vector<vec3> Vertices;
  std::vector<vec3> Normals;
  std::vector<vec2> Uvs;
  std::vector<vec4> Colors;

  // Empties everything, sub-meshes included.
  void Clear();

  // One sub-mesh holding `triangles` (three vertex indices per triangle).
  void SetTriangles(std::vector<int> triangles);
  // Replaces sub-mesh `subMesh`, adding empty sub-meshes before it when needed.
  void SetTriangles(int subMesh, std::vector<int> triangles);
  void SetSubMeshCount(int count);

  int SubMeshCount() const { return static_cast<int>(subMeshes.size()); }
  // Triangles of one sub-mesh; empty for an index out of range.
  const std::vector<int>& SubMeshTriangles(int subMesh) const;
  // The whole triangle list (all sub-meshes in order).
  const std::vector<int>& Triangles() const { return triangles; }
  int TriangleCount() const { return static_cast<int>(triangles.size() / 3); }
  // Which sub-mesh holds triangle `index` of the whole list; -1 out of range.
  int SubMeshOfTriangle(int index) const;

  // Smooth normals: the area-weighted face normals around each vertex.
  void RecalculateNormals();
  void RecalculateBounds();
  vec3 BoundsMin() const { return boundsMin; }
  vec3 BoundsMax() const { return boundsMax; }

  // Grows on every change to the triangles; colliders rebuild their shapes when it moves.
  unsigned Version() const { return version; }
  void MarkChanged() { ++version; }

 private:
  void Rejoin();
  std::vector<std::vector<int>> subMeshes;
  std::vector<int> triangles;
  vec3 boundsMin{0, 0, 0};
  vec3 boundsMax{0, 0, 0};
  unsigned version = 0;
};

}  // namespace kestrin
