#pragma once
// Physics queries: colliders on scene objects and ray casts against them. Nothing moves by
// itself; a collider follows its object's pose (synchronised in FrameLoop::PhysicsSync(), or
// at once with Physics::SyncTransforms()). A ray hits a collider when the collider is enabled,
// its object is active and the object's layer is in the ray's mask; it sees only the faces that
// look towards it, so a ray that starts inside a closed shape does not hit that shape.
//
// Shapes are built when the collider is enabled. After changing a collider's fields call
// Refresh(), or disable and enable it (the terrain does that to take new heights).
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace kestrin {

class Mesh;
class SceneObject;
class Collider;

// One bit per object layer (0..31).
using LayerMask = uint32_t;
namespace Layers {
inline constexpr LayerMask All = 0xffffffffu;
inline constexpr LayerMask None = 0u;
constexpr LayerMask Of(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }
}  // namespace Layers

struct RaycastHit {
  vec3 Point{0, 0, 0};
  vec3 Normal{0, 1, 0};  // unit surface normal, facing the ray
  float Distance = 0;
  Collider* HitCollider = nullptr;  // only valid within the frame of the cast
  // Index into the mesh's whole triangle list for mesh colliders; -1 for other shapes.
  int TriangleIndex = -1;

  SceneObject* Object() const;
  // The hit object's tag, empty when nothing was hit.
  const std::string& Tag() const;
};

class Collider : public Component {
 public:
  enum class Kind { Box, Capsule, Cylinder, Mesh, Heightfield };

  explicit Collider(Kind kind);
  ~Collider() override;

  Kind GetKind() const { return kind; }
  // True while the collider takes part in ray casts.
  bool InWorld() const { return body != nullptr && inWorld; }
  // Rebuilds the shape from the current fields (when enabled).
  void Refresh();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  struct Body;  // the backend's object for this collider

 private:
  friend class Physics;
  Kind kind;
  std::unique_ptr<Body> body;
  bool inWorld = false;
};

// An axis-aligned box in the object's frame, scaled with the object.
class BoxCollider : public Collider {
 public:
  explicit BoxCollider(vec3 size = Vec3::One, vec3 center = Vec3::Zero)
      : Collider(Kind::Box), Size(size), Center(center) {}
  vec3 Size;
  vec3 Center;
};

// A capsule (rounded ends) along the object's local axis `Direction` (0 x, 1 y, 2 z);
// `Height` is the full length including both caps.
class CapsuleCollider : public Collider {
 public:
  explicit CapsuleCollider(float radius = 0.5f, float height = 2.0f, vec3 center = Vec3::Zero, int direction = 1)
      : Collider(Kind::Capsule), Radius(radius), Height(height), Center(center), Direction(direction) {}
  float Radius;
  float Height;
  vec3 Center;
  int Direction;
};

// A flat-ended cylinder along the object's up axis.
class CylinderCollider : public Collider {
 public:
  explicit CylinderCollider(float radius = 0.5f, float height = 2.0f, vec3 center = Vec3::Zero)
      : Collider(Kind::Cylinder), Radius(radius), Height(height), Center(center) {}
  float Radius;
  float Height;
  vec3 Center;
};

// A triangle mesh in the object's frame, scaled with the object. Several colliders may share
// one mesh; a hit reports the triangle's index in the mesh's whole triangle list.
class MeshCollider : public Collider {
 public:
  explicit MeshCollider(std::shared_ptr<const kestrin::Mesh> mesh = nullptr)
      : Collider(Kind::Mesh), SharedMesh(std::move(mesh)) {}
  std::shared_ptr<const kestrin::Mesh> SharedMesh;
};

// Terrain heights: `Resolution` samples per side, row z then column x; sample (x, z) sits at
// (x, h, z) * Size / (Resolution - 1) in the x and z axes and at height h * Size.y.
struct HeightfieldData {
  int Resolution = 0;
  vec3 Size{0, 0, 0};
  std::vector<float> Heights;
};

// Terrain: sample (0, 0) at the object's position; the object's rotation and scale are not
// applied. The heights are copied whenever the collider is enabled or refreshed, so edits to
// the data show only after the collider is switched off and on again.
class HeightfieldCollider : public Collider {
 public:
  explicit HeightfieldCollider(std::shared_ptr<const HeightfieldData> data = nullptr)
      : Collider(Kind::Heightfield), Data(std::move(data)) {}
  std::shared_ptr<const HeightfieldData> Data;
};

class Physics {
 public:
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  // Rays of infinite length are cut at this length.
  static constexpr float MaxRayLength = 10000.0f;

  // The nearest hit along `direction` within `maxDistance`; false when nothing is hit, the
  // direction is zero or the distance is not positive.
  static bool Raycast(vec3 origin, vec3 direction, RaycastHit& hit, float maxDistance = Infinity,
                      LayerMask mask = Layers::All);
  // Every hit along the ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(vec3 origin, vec3 direction, float maxDistance = Infinity,
                                            LayerMask mask = Layers::All);

  // Moves every collider to its object's current pose (done each frame by the frame loop).
  static void SyncTransforms();
  // Colliders that currently take part in ray casts.
  static int ColliderCount();
};

}  // namespace kestrin
