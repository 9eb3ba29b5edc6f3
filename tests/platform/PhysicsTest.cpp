/*
 * Builds small scenes of colliders and checks what rays report: point, normal, distance, tag and
 * triangle. A collider is a component on a scene object, so the object's transform, layer, active
 * state and the component's own enabled flag all affect the result. Physics is reached through
 * static calls and sees the one global world, which each test starts and leaves empty. Surfaces
 * are one-sided: a ray meets a face only from its front. After an object moves, either a frame or
 * SyncTransforms has to run before the next ray.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/FrameLoop.h"
#include "platform/Mesh.h"
#include "platform/Physics.h"
#include "platform/World.h"

namespace kestrin {
namespace {

// The reset before the test matters as much as the one after: ColliderCount and the rays cover the
// whole world, so one leftover collider would change the results.
class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override { World::Get().Reset(); }
  void TearDown() override { World::Get().Reset(); }

  // Samples run along x first, then z, at index z * resolution + x. Heights are fractions of
  // size.y, and the samples span one cell fewer than their number: 17 samples over 16 units lie 1
  // unit apart. height is a plain function pointer, so a lambda passed here cannot capture
  // anything.
  static std::shared_ptr<HeightfieldData> Field(int resolution, vec3 size, float (*height)(int x, int z)) {
    auto data = std::make_shared<HeightfieldData>();
    data->Resolution = resolution;
    data->Size = size;
    data->Heights.resize(static_cast<size_t>(resolution * resolution));
    for (int z = 0; z < resolution; ++z)
      for (int x = 0; x < resolution; ++x) data->Heights[static_cast<size_t>(z * resolution + x)] = height(x, z);
    return data;
  }

  // Uses the tag as the object's name too, and sets the position first, so a collider added to the
  // result starts in the right place without a sync.
  static SceneObject* Make(const std::string& tag, vec3 position, int layer = 0) {
    SceneObject* o = World::Get().CreateObject(tag);
    o->Tag = tag;
    o->Layer = layer;
    o->GetTransform().SetPosition(position);
    return o;
  }

  // Two sub-meshes: a unit quad facing up at y = 0 (sub-mesh 0) and one facing -z at z = 2
  // (sub-mesh 1).
  static std::shared_ptr<Mesh> TwoQuads() {
    auto mesh = std::make_shared<Mesh>();
    // The first four corners are the floor, the last four the wall. The order of corners decides
    // the front: for the floor's 0, 1, 2 the cross product of the edges from corner 0 points to
    // +y, and for the wall's 4, 5, 6 to -z.
    mesh->Vertices = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}, {-1, -1, 2}, {-1, 1, 2}, {1, 1, 2}, {1, -1, 2}};
    mesh->SetTriangles(0, {0, 1, 2, 0, 2, 3});
    // Triangles are numbered through the whole mesh, so this sub-mesh holds 2 and 3.
    mesh->SetTriangles(1, {4, 5, 6, 4, 6, 7});
    return mesh;
  }
};

TEST_F(PhysicsTest, FlatAndSlopedHeightfieldsAreHitFromAboveOnly) {
  SceneObject* flat = Make("Ground", {0, 1, 0});
  flat->AddComponent<HeightfieldCollider>(Field(17, {16, 4, 16}, [](int, int) { return 0.5f; }));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({3.3f, 10, 7.6f}, Vec3::Down, hit));
  EXPECT_NEAR(hit.Point.y, 3.0f, 1e-4f);  // 1 + 0.5 x 4
  EXPECT_NEAR(hit.Point.x, 3.3f, 1e-4f);
  EXPECT_NEAR(hit.Point.z, 7.6f, 1e-4f);
  EXPECT_NEAR(hit.Normal.y, 1.0f, 1e-5f);
  // From y 10 down to the surface at 3.
  EXPECT_NEAR(hit.Distance, 7.0f, 1e-4f);
  EXPECT_EQ(hit.Tag(), "Ground");
  // Only mesh hits name a triangle; other shapes report -1.
  EXPECT_EQ(hit.TriangleIndex, -1);
  // From below the surface the ray sees only back faces.
  EXPECT_FALSE(Physics::Raycast({3.3f, 2, 7.6f}, Vec3::Up, hit));
  // Beyond the edge there is nothing.
  EXPECT_FALSE(Physics::Raycast({16.5f, 10, 3}, Vec3::Down, hit));

  // Drops the flat field, so the slope is the only thing the next ray can meet.
  World::Get().Reset();
  // Height rises by 1 per unit of x: a 45 degree slope facing -x.
  SceneObject* slope = Make("Ground", {0, 0, 0});
  // Nine samples over 8 units lie 1 apart, and x / 8 times the height of 8 gives y = x, so x 2.25
  // is hit at y 2.25, between two samples.
  slope->AddComponent<HeightfieldCollider>(Field(9, {8, 8, 8}, [](int x, int) { return x / 8.0f; }));
  ASSERT_TRUE(Physics::Raycast({2.25f, 20, 5.5f}, Vec3::Down, hit));
  EXPECT_NEAR(hit.Point.y, 2.25f, 1e-4f);
  EXPECT_NEAR(hit.Normal.x, -std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(hit.Normal.y, std::sqrt(0.5f), 1e-4f);
}

TEST_F(PhysicsTest, HeightfieldTakesNewHeightsOnlyWhenReenabled) {
  auto data = Field(5, {4, 10, 4}, [](int, int) { return 0.1f; });
  SceneObject* ground = Make("Ground", Vec3::Zero);
  auto* collider = ground->AddComponent<HeightfieldCollider>(data);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({2, 50, 2}, Vec3::Down, hit));
  // 0.1 of the height 10.
  EXPECT_NEAR(hit.Point.y, 1.0f, 1e-4f);

  // Writes through the shared pointer into the very data the collider was given.
  for (auto& h : data->Heights) h = 0.3f;
  ASSERT_TRUE(Physics::Raycast({2, 50, 2}, Vec3::Down, hit));
  EXPECT_NEAR(hit.Point.y, 1.0f, 1e-4f) << "the collider keeps its copy until it is switched";

  collider->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({2, 50, 2}, Vec3::Down, hit));
  collider->SetEnabled(true);
  ASSERT_TRUE(Physics::Raycast({2, 50, 2}, Vec3::Down, hit));
  // 0.3 of the height 10: switching on again read the new samples.
  EXPECT_NEAR(hit.Point.y, 3.0f, 1e-4f);
}

TEST_F(PhysicsTest, LayerMaskActivationAndEnabledDecideWhatIsSeen) {
  SceneObject* near = Make("Near", {0, 0, 5}, 3);
  near->AddComponent<BoxCollider>(vec3(2, 2, 2));
  SceneObject* far = Make("Far", {0, 0, 10}, 8);
  auto* farBox = far->AddComponent<BoxCollider>(vec3(2, 2, 2));

  struct Case {
    LayerMask mask;
    const char* expected;  // tag of the nearest hit, "" for none
  };
  const Case cases[] = {
      {Layers::All, "Near"},
      {Layers::Of(3), "Near"},
      {Layers::Of(8), "Far"},
      {Layers::Of(3) | Layers::Of(8), "Near"},
      {Layers::Of(0) | Layers::Of(31), ""},
      {Layers::None, ""},
  };
  // Far stands behind Near on the same line, so it can be hit only when the mask leaves Near's
  // layer out.
  for (const Case& c : cases) {
    RaycastHit hit;
    bool any = Physics::Raycast(Vec3::Zero, Vec3::Forward, hit, Physics::Infinity, c.mask);
    EXPECT_EQ(any ? hit.Tag() : std::string(), c.expected) << "mask " << c.mask;
  }

  RaycastHit hit;
  // Turns off the whole object here, and only the one component on Far below; both hide the
  // collider from rays.
  near->SetActive(false);
  ASSERT_TRUE(Physics::Raycast(Vec3::Zero, Vec3::Forward, hit));
  EXPECT_EQ(hit.Tag(), "Far");
  farBox->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast(Vec3::Zero, Vec3::Forward, hit));
  near->SetActive(true);
  ASSERT_TRUE(Physics::Raycast(Vec3::Zero, Vec3::Forward, hit));
  EXPECT_EQ(hit.Tag(), "Near");
  World::Get().Destroy(near);
  EXPECT_FALSE(Physics::Raycast(Vec3::Zero, Vec3::Forward, hit));
  // Near is destroyed and Far still exists with its box disabled, so a disabled collider is not
  // counted.
  EXPECT_EQ(Physics::ColliderCount(), 0);
}

TEST_F(PhysicsTest, RayLimitsAndDegenerateRays) {
  Make("Box", {0, 0, 5})->AddComponent<BoxCollider>(vec3(2, 2, 2));
  RaycastHit hit;
  // The box reaches from z 4 to 6. The limit and the distance are in world units, not multiples of
  // the direction: 4, not 4/3. Limits of 4.01 and 3.99 lie on either side of the near face.
  EXPECT_TRUE(Physics::Raycast(Vec3::Zero, {0, 0, 3}, hit, 4.01f)) << "the direction need not be a unit vector";
  EXPECT_NEAR(hit.Distance, 4.0f, 1e-4f);
  EXPECT_FALSE(Physics::Raycast(Vec3::Zero, Vec3::Forward, hit, 3.99f));
  // No direction, no length or a NaN origin is a plain miss.
  EXPECT_FALSE(Physics::Raycast(Vec3::Zero, Vec3::Zero, hit));
  EXPECT_FALSE(Physics::Raycast(Vec3::Zero, Vec3::Forward, hit, 0.0f));
  EXPECT_FALSE(Physics::Raycast(vec3(NAN, 0, 0), Vec3::Forward, hit));
  // A ray that starts inside a closed shape does not hit it.
  EXPECT_FALSE(Physics::Raycast({0, 0, 5}, Vec3::Forward, hit));
  // Starts inside but off the centre, since the box reaches from y -1 to 1 and z 4 to 6.
  EXPECT_FALSE(Physics::Raycast({0, 0.5f, 5.5f}, Vec3::Down, hit));
}

TEST_F(PhysicsTest, PrimitivesReportPointAndOutwardNormal) {
  // Box 2 x 4 x 2 centred 1 above its object, rotated 90 degrees about y and scaled 2 in x.
  SceneObject* box = Make("Box", {10, 0, 0});
  // The transform is complete before the collider is added. Local x, 2 x 2 = 4 long, turns onto
  // world z from -2 to 2, local z covers world x 9 to 11, and the centre offset puts y at -1 to 3.
  box->GetTransform().SetLocalScale({2, 1, 1});
  box->GetTransform().SetRotation(Euler(0, 90, 0));
  box->AddComponent<BoxCollider>(vec3(2, 4, 2), vec3(0, 1, 0));
  SceneObject* capsule = Make("Capsule", {0, 0, 20});
  // Radius, then the full height with both caps: 3 puts the top at 1.5.
  capsule->AddComponent<CapsuleCollider>(0.5f, 3.0f);
  SceneObject* cylinder = Make("Cylinder", {-20, 0, 0});
  // Radius 1 and full height 2, so the top is at y 1 and the side facing -x at x -21.
  cylinder->AddComponent<CylinderCollider>(1.0f, 2.0f);

  struct Case {
    vec3 origin, direction;
    const char* tag;
    vec3 point, normal;
  };
  const Case cases[] = {
      // Rotated by 90 about y the scaled local x (4 long) lies along world z.
      {{10, 1, -10}, Vec3::Forward, "Box", {10, 1, -2}, {0, 0, -1}},
      {{0, 1, 0}, Vec3::Right, "Box", {9, 1, 0}, {-1, 0, 0}},
      {{10, 10, 0}, Vec3::Down, "Box", {10, 3, 0}, {0, 1, 0}},
      {{0, 10, 20}, Vec3::Down, "Capsule", {0, 1.5f, 20}, {0, 1, 0}},
      {{-5, 0, 20}, Vec3::Right, "Capsule", {-0.5f, 0, 20}, {-1, 0, 0}},
      {{-20, 5, 0.5f}, Vec3::Down, "Cylinder", {-20, 1, 0.5f}, {0, 1, 0}},
      {{-30, 0.9f, 0}, Vec3::Right, "Cylinder", {-21, 0.9f, 0}, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(c.origin, c.direction, hit)) << c.tag;
    EXPECT_EQ(hit.Tag(), c.tag);
    // Rounded shapes are cast iteratively, to within a centimetre.
    EXPECT_NEAR(Distance(hit.Point, c.point), 0.0f, 1e-2f)
        << c.tag << " " << hit.Point.x << "," << hit.Point.y << "," << hit.Point.z;
    // Two unit vectors have a dot product of 1 only when they point the same way, so this checks
    // direction and outward sign together.
    EXPECT_NEAR(glm::dot(hit.Normal, c.normal), 1.0f, 1e-3f) << c.tag;
    EXPECT_EQ(hit.TriangleIndex, -1);
  }
}

TEST_F(PhysicsTest, MeshHitsNameTheTriangleOfTheWholeList) {
  auto mesh = TwoQuads();
  ASSERT_EQ(mesh->TriangleCount(), 4);
  SceneObject* o = Make("Tree", {0, 0, 0});
  o->AddComponent<MeshCollider>(mesh);

  struct Case {
    vec3 origin, direction;
    int triangle;  // -1: no hit
    int subMesh;
  };
  const Case cases[] = {
      {{-0.5f, 3, 0.2f}, Vec3::Down, 0, 0},  // upper-left half of the floor quad
      {{0.5f, 3, -0.2f}, Vec3::Down, 1, 0},     {{-0.5f, 0.3f, -5}, Vec3::Forward, 2, 1},
      {{0.6f, -0.5f, -5}, Vec3::Forward, 3, 1}, {{-0.5f, -3, 0.2f}, Vec3::Up, -1, -1},  // back of the floor
      {{0, 0.3f, 5}, Vec3::Back, -1, -1},                                               // back of the wall
  };
  // The floor is split along x = z: (-0.5, 0.2) has the larger z and is in triangle 0, (0.5, -0.2)
  // is in 1. The wall is split along x = y in the same way into 2 and 3.
  for (const Case& c : cases) {
    RaycastHit hit;
    bool any = Physics::Raycast(c.origin, c.direction, hit);
    // On a miss there is nothing in hit to compare.
    if (c.triangle < 0) {
      EXPECT_FALSE(any);
      continue;
    }
    ASSERT_TRUE(any);
    EXPECT_EQ(hit.TriangleIndex, c.triangle);
    EXPECT_EQ(mesh->SubMeshOfTriangle(hit.TriangleIndex), c.subMesh);
    EXPECT_NEAR(glm::dot(hit.Normal, -c.direction), 1.0f, 1e-4f);
  }

  // Moved, turned and scaled, the mesh still names the same triangles.
  o->GetTransform().SetPosition({5, 0, 0});
  // A half turn about y negates x and z, so the wall at z 2 goes to -2 and, at double scale, to
  // -4, with its front towards +z.
  o->GetTransform().SetRotation(Euler(0, 180, 0));
  o->GetTransform().SetLocalScale({2, 2, 2});
  // No frame runs in this test, so the changed transform is handed to physics by this call.
  Physics::SyncTransforms();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({5, 0.5f, 10}, Vec3::Back, hit)) << "the wall now faces +z at z = -4";
  EXPECT_NEAR(hit.Point.z, -4.0f, 1e-3f);
  EXPECT_EQ(mesh->SubMeshOfTriangle(hit.TriangleIndex), 1);
  // From the other side the ray reaches the back of the wall.
  EXPECT_FALSE(Physics::Raycast({5, 0.5f, -10}, Vec3::Forward, hit));
}

TEST_F(PhysicsTest, CollidersFollowTheirObjectsInTheFrame) {
  SceneObject* parent = Make("Parent", {0, 0, 0});
  SceneObject* child = World::Get().CreateObject("Child", &parent->GetTransform());
  child->Tag = "Child";
  child->GetTransform().SetLocalPosition({0, 0, 5});
  child->AddComponent<BoxCollider>();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3::Zero, Vec3::Forward, hit));
  // The default box is 1 across, so its near face is half a unit before the centre at z 5.
  EXPECT_NEAR(hit.Distance, 4.5f, 1e-4f);

  // Moves only the parent. The child's world position becomes z 7 and its near face 6.5, which
  // physics has to pick up during the step.
  parent->GetTransform().SetPosition({0, 0, 2});
  FrameLoop loop(World::Get());
  loop.Step(1.0 / 60);
  ASSERT_TRUE(Physics::Raycast(Vec3::Zero, Vec3::Forward, hit));
  EXPECT_NEAR(hit.Distance, 6.5f, 1e-4f);

  std::vector<RaycastHit> all = Physics::RaycastAll({0, 0, -20}, Vec3::Forward);
  ASSERT_EQ(all.size(), 1u);
  Make("Second", {0, 0, -10})->AddComponent<BoxCollider>();
  all = Physics::RaycastAll({0, 0, -20}, Vec3::Forward);
  ASSERT_EQ(all.size(), 2u);
  // Second was created later but lies nearer to the start, 9.5 away against 26.5: hits are sorted
  // by distance, not by age.
  EXPECT_EQ(all[0].Tag(), "Second");
  EXPECT_EQ(all[1].Tag(), "Child");
}

TEST_F(PhysicsTest, BrokenShapeDataBuildsNoCollider) {
  auto badMesh = std::make_shared<Mesh>();
  badMesh->Vertices = {{0, 0, 0}, {1, 0, 0}};
  // Index 7 points past the two vertices.
  badMesh->SetTriangles({0, 1, 7});
  Make("Bad", Vec3::Zero)->AddComponent<MeshCollider>(badMesh);
  Make("Empty", Vec3::Zero)->AddComponent<MeshCollider>(std::make_shared<Mesh>());
  auto shortField = std::make_shared<HeightfieldData>();
  // A resolution of 4 needs 16 heights and only 3 are given.
  shortField->Resolution = 4;
  shortField->Heights = {0, 0, 0};
  Make("Short", Vec3::Zero)->AddComponent<HeightfieldCollider>(shortField);
  Make("None", Vec3::Zero)->AddComponent<HeightfieldCollider>();
  // Counted once after all four: an index out of range, an empty mesh, too few heights and no data
  // at all each add nothing.
  EXPECT_EQ(Physics::ColliderCount(), 0);
}

}  // namespace
}  // namespace kestrin
