/*
 * Keeps a Bullet collision world in step with the scene's colliders and answers ray queries
 * against it. Enabling a collider builds its shape, poses it and adds it to the one backend;
 * disabling takes it out and frees what was built. In between only the pose is followed: the
 * physics sync hook calls SyncTransforms, which moves the objects whose transform changed, so a
 * ray sees poses as of the last sync or enable. Rays get from a Bullet object back to its Collider
 * through the user pointer set on enable.
 */
#include "platform/Physics.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "platform/Mesh.h"
#include "platform/SceneObject.h"
#include "platform/backends/bullet/Heightfield.h"

namespace kestrin {

// Bullet's shapes keep raw pointers into the arrays and the inner shape held here, so these must
// stay in place, unresized, for as long as `shape` is in use.
struct Collider::Body {
  std::unique_ptr<btCollisionObject> object;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btBvhTriangleMeshShape> meshShape;  // the unscaled mesh under `shape`
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::vector<float> heights;
  vec3 offset{0, 0, 0};  // heightfield: from the object's position to the shape's centre
  // The pose last given to Bullet, which Pose compares against; it means nothing until `posed` is
  // true.
  vec3 lastPosition{0, 0, 0};
  quat lastRotation = QuatIdentity;
  vec3 lastScale{1, 1, 1};
  bool posed = false;
};

namespace {

btVector3 ToBt(vec3 v) { return btVector3(v.x, v.y, v.z); }
vec3 FromBt(const btVector3& v) {
  return vec3(static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z()));
}

struct PhysicsWorld {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  // Holds pointers to the three members above, so they must stay declared, and thus built, before
  // it.
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};
  // Holds a collider exactly while its inWorld is true; SyncTransforms dereferences the body of
  // each entry.
  std::vector<Collider*> live;

  PhysicsWorld() {
    // Added once, when the first call of Backend builds this; a process that never touches physics
    // has no sync hook from here.
    FrameLoop::PhysicsSync().Add([] { Physics::SyncTransforms(); });
  }
};

// Never freed: colliders of the process-wide world may be destroyed after static teardown.
PhysicsWorld& Backend() {
  static PhysicsWorld* backend = new PhysicsWorld();
  return *backend;
}

// Bullet cannot scale by zero; a flattened object keeps a sliver.
vec3 SafeScale(vec3 s) {
  auto fix = [](float v) {
    // The sign goes too: -2 becomes 2, and 0 becomes 1e-6.
    float a = std::abs(v);
    return a < 1e-6f ? 1e-6f : a;
  };
  return vec3(fix(s.x), fix(s.y), fix(s.z));
}

bool BuildMesh(Collider::Body& b, const Mesh* mesh) {
  if (!mesh || mesh->TriangleCount() == 0 || mesh->Vertices.empty()) return false;
  const auto& tris = mesh->Triangles();
  const int n = static_cast<int>(mesh->Vertices.size());
  // Bullet follows the indices without checking them, so one bad index would make it read outside
  // the vertex array.
  for (int i : tris)
    if (i < 0 || i >= n) {
      Log::Warning("MeshCollider: the mesh names a vertex it does not have; no collider built.");
      return false;
    }
  // The geometry is copied into the body, so later edits to the mesh do not reach Bullet until the
  // collider is rebuilt.
  b.vertices.clear();
  b.vertices.reserve(mesh->Vertices.size() * 3);
  for (const vec3& v : mesh->Vertices) {
    b.vertices.push_back(v.x);
    b.vertices.push_back(v.y);
    b.vertices.push_back(v.z);
  }
  b.indices = tris;
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(b.indices.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(b.indices.data());
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_numVertices = n;
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(b.vertices.data());
  part.m_vertexStride = 3 * sizeof(btScalar);
  part.m_indexType = PHY_INTEGER;
  // Bullet can be built with float or double scalars; the type tag has to match what `vertices`
  // really holds.
  part.m_vertexType = sizeof(btScalar) == sizeof(double) ? PHY_DOUBLE : PHY_FLOAT;
  b.meshArray = std::make_unique<btTriangleIndexVertexArray>();
  b.meshArray->addIndexedMesh(part, PHY_INTEGER);
  b.meshShape = std::make_unique<btBvhTriangleMeshShape>(b.meshArray.get(), true, true);
  // The scale goes on this thin wrapper because scaling the inner mesh shape would rebuild its
  // triangle tree on each change.
  b.shape = std::make_unique<btScaledBvhTriangleMeshShape>(b.meshShape.get(), btVector3(1, 1, 1));
  return true;
}

bool BuildHeightfield(Collider::Body& b, const HeightfieldData* data) {
  if (!data || data->Resolution < 2) return false;
  const size_t count = static_cast<size_t>(data->Resolution) * static_cast<size_t>(data->Resolution);
  if (data->Heights.size() < count) {
    Log::Warning("HeightfieldCollider: fewer heights than the resolution needs; no collider built.");
    return false;
  }
  b.heights.resize(count);
  const float scale = data->Size.y;
  // Heights are stored in world units, with Size.y already applied, so the shape's own y scale
  // stays 1 below. A NaN or infinite sample becomes 0, as it would spoil the ranges.
  for (size_t i = 0; i < count; ++i) {
    const float h = data->Heights[i];
    b.heights[i] = (std::isfinite(h) ? h : 0.0f) * scale;
  }
  const int r = data->Resolution;
  constexpr int kChunk = 16;  // Bullet's own default
  const HeightfieldChunks ranges = ChunkRangesOf(b.heights.data(), r, kChunk);
  float lo = ranges.Lowest, hi = ranges.Highest;
  if (hi - lo < 1e-4f) hi = lo + 1e-4f;  // a flat field still needs a box to live in
  // The shape keeps the pointer to b.heights and does not copy the samples. The 1 makes y the up
  // axis.
  auto field = std::make_unique<ChunkedHeightfield>(r, r, b.heights.data(), btScalar(lo), btScalar(hi), 1, false);
  // r samples span r - 1 cells: with 5 samples over a Size.x of 100 the step is 0.25 and
  // neighbours lie 25 apart.
  const float step = 1.0f / static_cast<float>(r - 1);
  field->setLocalScaling(btVector3(data->Size.x * step, 1, data->Size.z * step));
  field->SetChunks(ranges);
  // Bullet centres a heightfield on the middle of its bounds, while the terrain's position is its
  // corner. Heights from 10 to 30 put the centre 20 above that position; lo and hi must be the
  // ones given to the shape.
  b.offset = vec3(0.5f * data->Size.x, 0.5f * (lo + hi), 0.5f * data->Size.z);
  b.shape = std::move(field);
  return true;
}

bool BuildShape(Collider& c, Collider::Body& b) {
  // Outermost first: the scaled shape points at the mesh shape, which points at the vertex array.
  b.shape.reset();
  b.meshShape.reset();
  b.meshArray.reset();
  b.offset = Vec3::Zero;
  switch (c.GetKind()) {
    case Collider::Kind::Box: {
      auto& box = static_cast<BoxCollider&>(c);
      // Bullet takes half extents, so a Size of (2, 4, 2) becomes (1, 2, 1).
      b.shape = std::make_unique<btBoxShape>(ToBt(glm::abs(box.Size) * 0.5f));
      return true;
    }
    case Collider::Kind::Capsule: {
      auto& cap = static_cast<CapsuleCollider&>(c);
      btScalar radius = std::max(cap.Radius, 0.0f);
      // Bullet's capsule height is only the straight part between the two caps: Height 2 with
      // Radius 0.5 leaves 1. A Height below twice the Radius leaves 0, which is a sphere.
      btScalar straight = std::max(cap.Height - 2.0f * cap.Radius, 0.0f);
      if (cap.Direction == 0)
        b.shape = std::make_unique<btCapsuleShapeX>(radius, straight);
      else if (cap.Direction == 2)
        b.shape = std::make_unique<btCapsuleShapeZ>(radius, straight);
      else
        b.shape = std::make_unique<btCapsuleShape>(radius, straight);
      return true;
    }
    case Collider::Kind::Cylinder: {
      auto& cyl = static_cast<CylinderCollider&>(c);
      float r = std::abs(cyl.Radius);
      b.shape = std::make_unique<btCylinderShape>(btVector3(r, std::abs(cyl.Height) * 0.5f, r));
      return true;
    }
    case Collider::Kind::Mesh:
      return BuildMesh(b, static_cast<MeshCollider&>(c).SharedMesh.get());
    case Collider::Kind::Heightfield:
      return BuildHeightfield(b, static_cast<HeightfieldCollider&>(c).Data.get());
  }
  return false;
}

vec3 CenterOf(const Collider& c) {
  switch (c.GetKind()) {
    case Collider::Kind::Box:
      return static_cast<const BoxCollider&>(c).Center;
    case Collider::Kind::Capsule:
      return static_cast<const CapsuleCollider&>(c).Center;
    case Collider::Kind::Cylinder:
      return static_cast<const CylinderCollider&>(c).Center;
    default:
      return Vec3::Zero;
  }
}

// Puts the backend object at the collider's pose; true when anything changed.
bool Pose(Collider& c, Collider::Body& b) {
  const Transform& t = c.Object().GetTransform();
  vec3 position = t.Position();
  quat rotation = t.Rotation();
  vec3 scale = t.LossyScale();
  // A heightfield follows position alone, so turning or scaling its object changes nothing here.
  if (c.GetKind() == Collider::Kind::Heightfield) {
    rotation = QuatIdentity;
    scale = Vec3::One;
  }
  if (b.posed && position == b.lastPosition && rotation == b.lastRotation && scale == b.lastScale) return false;
  // Scaling is set only when it changed or on the first pose. A heightfield is left out because
  // its local scaling holds the sample spacing from BuildHeightfield, which this would overwrite.
  if (!b.posed || scale != b.lastScale) {
    if (c.GetKind() != Collider::Kind::Heightfield) b.shape->setLocalScaling(ToBt(SafeScale(scale)));
  }
  b.lastPosition = position;
  b.lastRotation = rotation;
  b.lastScale = scale;
  b.posed = true;
  // The centre is in the object's local space, so it is scaled, then turned, then moved: Center
  // (0, 1, 0) at scale 2, unrotated, at (10, 0, 0) lands on (10, 2, 0).
  vec3 origin =
      c.GetKind() == Collider::Kind::Heightfield ? position + b.offset : position + rotation * (CenterOf(c) * scale);
  btTransform pose;
  pose.setOrigin(ToBt(origin));
  pose.setRotation(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w));
  b.object->setWorldTransform(pose);
  return true;
}

// Decides whether a ray may test an object at all: its collider must be alive and its object's
// layer must be in the mask.
bool Accepts(const btCollisionObject* object, LayerMask mask) {
  auto* c = static_cast<Collider*>(object->getUserPointer());
  return c && c->IsAlive() && (Layers::Of(c->Object().Layer) & mask) != 0;
}

int TriangleOf(const btCollisionObject* object, const btCollisionWorld::LocalRayResult& r) {
  auto* c = static_cast<Collider*>(object->getUserPointer());
  // Only mesh colliders report a triangle; other kinds give -1, a heightfield included, even if
  // Bullet names one.
  if (!c || c->GetKind() != Collider::Kind::Mesh || !r.m_localShapeInfo) return -1;
  return r.m_localShapeInfo->m_triangleIndex;
}

// A convex shape hit at the very start of the ray means the ray began inside it: not a hit.
bool StartsInside(const btCollisionObject* object, const btCollisionWorld::LocalRayResult& r) {
  return object->getCollisionShape()->isConvex() && r.m_hitFraction <= btScalar(0);
}

struct ClosestHit : btCollisionWorld::ClosestRayResultCallback {
  ClosestHit(const btVector3& from, const btVector3& to, LayerMask m) : ClosestRayResultCallback(from, to), mask(m) {
    // Triangles seen from behind are passed through, so a ray starting inside a closed mesh does
    // not hit its walls.
    m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
  }
  // Replaces Bullet's own group and mask filter, which is not consulted.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    // Returning the current fraction leaves the ray's reach as it was, so the search goes on to
    // what lies beyond.
    if (StartsInside(r.m_collisionObject, r)) return m_closestHitFraction;
    // Bullet reports a hit only when it is no farther than the best so far, so the last triangle
    // stored belongs to the hit that is kept.
    triangle = TriangleOf(r.m_collisionObject, r);
    return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
  }
  LayerMask mask;
  int triangle = -1;
};

struct AllHits : btCollisionWorld::AllHitsRayResultCallback {
  AllHits(const btVector3& from, const btVector3& to, LayerMask m) : AllHitsRayResultCallback(from, to), mask(m) {
    m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    if (StartsInside(r.m_collisionObject, r)) return m_closestHitFraction;
    // Pushed once for each hit the base class records, and skipped for the same ones, so index i
    // means the same hit in both.
    triangles.push_back(TriangleOf(r.m_collisionObject, r));
    return AllHitsRayResultCallback::addSingleResult(r, normalInWorld);
  }
  LayerMask mask;
  std::vector<int> triangles;
};

bool RayEnds(vec3 origin, vec3 direction, float maxDistance, vec3& unit, float& length) {
  unit = Normalize(direction);
  // Written as !(maxDistance > 0) so that NaN is refused as well; the sum of the coordinates is
  // not finite as soon as one of them is not.
  if (unit == Vec3::Zero || !(maxDistance > 0) || !std::isfinite(origin.x + origin.y + origin.z)) return false;
  // An infinite maxDistance comes down to MaxRayLength, which keeps the end point finite. The
  // fractions Bullet returns are shares of this length, so MakeHit needs the same value: 0.25 of
  // 40 is a Distance of 10.
  length = std::min(maxDistance, Physics::MaxRayLength);
  return true;
}

RaycastHit MakeHit(vec3 origin, vec3 unit, float length, btScalar fraction, const btVector3& normal,
                   const btCollisionObject* object, int triangle) {
  RaycastHit hit;
  hit.Distance = static_cast<float>(fraction) * length;
  hit.Point = origin + unit * hit.Distance;
  hit.Normal = Normalize(FromBt(normal));
  // A normal with no direction is replaced by one facing back along the ray.
  if (hit.Normal == Vec3::Zero) hit.Normal = -unit;
  hit.HitCollider = static_cast<Collider*>(object->getUserPointer());
  hit.TriangleIndex = triangle;
  return hit;
}

}  // namespace

// ---- RaycastHit ----------------------------------------------------------------------------

SceneObject* RaycastHit::Object() const { return HitCollider ? &HitCollider->Object() : nullptr; }

const std::string& RaycastHit::Tag() const {
  // Static because the function returns a reference, which must outlive the call when nothing was
  // hit.
  static const std::string none;
  return HitCollider ? HitCollider->Object().Tag : none;
}

// ---- Collider ------------------------------------------------------------------------------

Collider::Collider(Kind k) : kind(k) {}

// Takes the object out of the world if it is still there, so Bullet is not left with a pointer to
// a dead collider.
Collider::~Collider() { OnDisable(); }

void Collider::OnEnable() {
  if (inWorld) return;
  if (!body) body = std::make_unique<Body>();
  body->posed = false;
  if (!BuildShape(*this, *body)) {
    // With nothing to build, the collider stays enabled but out of the world, and rays pass
    // through.
    body.reset();
    return;
  }
  body->object = std::make_unique<btCollisionObject>();
  body->object->setCollisionShape(body->shape.get());
  body->object->setUserPointer(this);
  // Posed before it is added, because the broadphase takes the object's bounds from its transform
  // at that moment.
  Pose(*this, *body);
  auto& backend = Backend();
  backend.world.addCollisionObject(body->object.get());
  backend.live.push_back(this);
  inWorld = true;
}

void Collider::OnDisable() {
  if (!inWorld) return;
  auto& backend = Backend();
  // Must come before body.reset(), since the world holds a plain pointer to the object.
  backend.world.removeCollisionObject(body->object.get());
  std::erase(backend.live, this);
  inWorld = false;
  body.reset();
}

void Collider::OnDestroy() { OnDisable(); }

void Collider::Refresh() {
  // Out of the world there is nothing to renew; the next OnEnable reads the current fields anyway.
  if (!inWorld) return;
  OnDisable();
  OnEnable();
}

// ---- Physics -------------------------------------------------------------------------------

bool Physics::Raycast(vec3 origin, vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask) {
  vec3 unit;
  float length;
  // On a refused ray or a miss, `hit` keeps whatever the caller had in it.
  if (!RayEnds(origin, direction, maxDistance, unit, length)) return false;
  btVector3 from = ToBt(origin), to = ToBt(origin + unit * length);
  ClosestHit callback(from, to, mask);
  Backend().world.rayTest(from, to, callback);
  if (!callback.hasHit()) return false;
  hit = MakeHit(origin, unit, length, callback.m_closestHitFraction, callback.m_hitNormalWorld,
                callback.m_collisionObject, callback.triangle);
  return true;
}

std::vector<RaycastHit> Physics::RaycastAll(vec3 origin, vec3 direction, float maxDistance, LayerMask mask) {
  std::vector<RaycastHit> hits;
  vec3 unit;
  float length;
  if (!RayEnds(origin, direction, maxDistance, unit, length)) return hits;
  btVector3 from = ToBt(origin), to = ToBt(origin + unit * length);
  AllHits callback(from, to, mask);
  Backend().world.rayTest(from, to, callback);
  for (int i = 0; i < callback.m_collisionObjects.size(); ++i)
    hits.push_back(MakeHit(origin, unit, length, callback.m_hitFractions[i], callback.m_hitNormalWorld[i],
                           callback.m_collisionObjects[i], callback.triangles[static_cast<size_t>(i)]));
  // Bullet reports hits in the order it meets the objects, not by distance; equal distances keep
  // that order.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.Distance < b.Distance; });
  return hits;
}

void Physics::SyncTransforms() {
  auto& backend = Backend();
  // Only objects whose pose changed get new bounds in the broadphase, so colliders at rest cost
  // one comparison.
  for (Collider* c : backend.live)
    if (Pose(*c, *c->body)) backend.world.updateSingleAabb(c->body->object.get());
}

int Physics::ColliderCount() { return static_cast<int>(Backend().live.size()); }

}  // namespace kestrin
