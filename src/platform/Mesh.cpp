/*
 * Keeps triangles per sub-mesh and joins them into one flat list after each edit made through the
 * setters, which also moves the version. Vertices are public, so editing them moves nothing: call
 * MarkChanged for that. Normals and bounds are computed only on request, after the vertices and
 * triangles are in place.
 */
#include "platform/Mesh.h"

#include <algorithm>
#include <cmath>

namespace kestrin {

void Mesh::Clear() {
  Vertices.clear();
  Normals.clear();
  Uvs.clear();
  Colors.clear();
  subMeshes.clear();
  triangles.clear();
  boundsMin = boundsMax = Vec3::Zero;
  ++version;
}

void Mesh::SetTriangles(std::vector<int> list) {
  subMeshes.clear();
  subMeshes.push_back(std::move(list));
  Rejoin();
}

void Mesh::SetTriangles(int subMesh, std::vector<int> list) {
  if (subMesh < 0) return;
  // Must precede the assignment below; sub-meshes created on the way stay empty.
  if (subMesh >= SubMeshCount()) subMeshes.resize(static_cast<size_t>(subMesh) + 1);
  subMeshes[static_cast<size_t>(subMesh)] = std::move(list);
  Rejoin();
}

void Mesh::SetSubMeshCount(int count) {
  subMeshes.resize(static_cast<size_t>(std::max(count, 0)));
  Rejoin();
}

const std::vector<int>& Mesh::SubMeshTriangles(int subMesh) const {
  // Static, so the returned reference outlives the call.
  static const std::vector<int> none;
  if (subMesh < 0 || subMesh >= SubMeshCount()) return none;
  return subMeshes[static_cast<size_t>(subMesh)];
}

int Mesh::SubMeshOfTriangle(int index) const {
  if (index < 0) return -1;
  size_t first = 0;
  for (size_t s = 0; s < subMeshes.size(); ++s) {
    // Counts whole triangles just as Rejoin does, or indices would drift. With 2 and 3 triangles,
    // index 2 fails 2 < 2, then passes 2 < 5 and gives sub-mesh 1.
    size_t count = subMeshes[s].size() / 3;
    if (static_cast<size_t>(index) < first + count) return static_cast<int>(s);
    first += count;
  }
  return -1;
}

void Mesh::Rejoin() {
  triangles.clear();
  for (auto& s : subMeshes) {
    // A partial triangle at the end of a sub-mesh would shift every later index.
    size_t whole = s.size() / 3 * 3;
    triangles.insert(triangles.end(), s.begin(), s.begin() + static_cast<long>(whole));
  }
  ++version;
}

void Mesh::RecalculateNormals() {
  Normals.assign(Vertices.size(), Vec3::Zero);
  const int n = static_cast<int>(Vertices.size());
  for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
    int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
    // Triangles naming a missing vertex are skipped, as the setters do not check indices.
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
    // Left unnormalized: its length is twice the triangle's area, which gives the weighting.
    vec3 face = glm::cross(Vertices[b] - Vertices[a], Vertices[c] - Vertices[a]);
    Normals[a] += face;
    Normals[b] += face;
    Normals[c] += face;
  }
  for (auto& v : Normals) {
    const float length = std::sqrt(glm::dot(v, v));
    v = length > 1e-5f ? v / length : Vec3::Zero;
  }
}

void Mesh::RecalculateBounds() {
  if (Vertices.empty()) {
    boundsMin = boundsMax = Vec3::Zero;
    return;
  }
  // Starting from a real vertex keeps the origin out of the box unless the mesh reaches it.
  boundsMin = boundsMax = Vertices.front();
  for (auto& v : Vertices) {
    boundsMin = glm::min(boundsMin, v);
    boundsMax = glm::max(boundsMax, v);
  }
}

}  // namespace kestrin
