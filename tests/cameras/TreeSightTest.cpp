#include <gtest/gtest.h>

#include <memory>

#include "RigFixture.h"
#include "cameras/CoreCamera.h"
#include "cameras/MinimumScreenSize.h"
#include "cameras/TreeClearSight.h"
#include "flight/Flyer.h"
#include "platform/Mesh.h"
#include "platform/Terrain.h"
#include "platform/TreeSolids.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderAssets.h"

using namespace kestrin;
using kestrin::testing::ExpectNear;
using kestrin::testing::RigFixture;

namespace {

// An upright box of half width r from y0 to y1, into one sub-mesh.
void Box(Mesh& m, std::vector<int>& triangles, float r, float y0, float y1) {
  const int first = static_cast<int>(m.Vertices.size());
  for (float y : {y0, y1})
    for (vec2 c : {vec2(-r, -r), vec2(r, -r), vec2(r, r), vec2(-r, r)}) m.Vertices.emplace_back(c.x, y, c.y);
  for (int i : {0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7}) triangles.push_back(first + i);
}

// Flat ground 64 x 64 with one tree at its centre (32, 0, 32): a trunk 0.3 wide up to 4, a
// crown 2 wide from 3 to 7 (a box's corner reaches 2 x sqrt 2 from the axis).
class TreeSight : public RigFixture {
 protected:
  void SetUp() override {
    RigFixture::SetUp();
    auto mesh = std::make_shared<Mesh>();
    std::vector<int> trunk, crown;
    Box(*mesh, trunk, 0.3f, 0, 4);
    Box(*mesh, crown, 2.0f / std::sqrt(2.0f), 3, 7);
    mesh->SetSubMeshCount(2);
    mesh->SetTriangles(0, trunk);
    mesh->SetTriangles(1, crown);
    auto model = std::make_shared<Model>();
    model->MeshData = mesh;
    RenderAssets::SetModel("TestTree", model);
    terrain = World::Get().CreateObject("Terrain")->AddComponent<Terrain>();
    terrain->Data.SetHeightmapResolution(33);
    terrain->Data.SetSize({64, 10, 64});
    terrain->Data.SetTreePrototypes({TreePrototype{"TestTree"}});
    TreeInstance tree;
    tree.Position = {0.5f, 0, 0.5f};
    terrain->Data.AddTreeInstance(tree);
  }
  void TearDown() override {
    RenderAssets::Clear();
    RigFixture::TearDown();
  }
  CoreCamera* Rig(vec3 subject, float distance) {
    auto* camera = MakeRig<CoreCamera>();
    camera->Trees = terrain;
    camera->CoreCameraAnchor->Anchor = Pose("Subject", subject);
    camera->Distance = distance;
    camera->Height = 0;
    camera->Offset = 0;
    camera->Tilt = 0;
    camera->CheckGroundCollisions = true;
    return camera;
  }
  Terrain* terrain = nullptr;
};

TEST_F(TreeSight, TheTreesSolidsAreFittedToTheModelsParts) {
  const auto near = TreeSolidsNear(*terrain, {32, 5, 20}, {32, 5, 44}, 0);
  ASSERT_EQ(near.size(), 1u);
  EXPECT_NEAR(near[0].CrownRadius, 2.0f, 1e-4f);
  EXPECT_NEAR(near[0].CrownBottom, 3.0f, 1e-4f);
  EXPECT_NEAR(near[0].CrownTop, 7.0f, 1e-4f);
  EXPECT_NEAR(near[0].TrunkRadius, 0.3f * std::sqrt(2.0f), 1e-4f);
  EXPECT_TRUE(TreeSolidsNear(*terrain, {40, 5, 20}, {40, 5, 44}, 0).empty()) << "six units to the side";
}

// A camera whose place falls in the crown leaves it along its line of sight; when what it
// watches is in the crown as well, it goes above the crown.
TEST_F(TreeSight, TheCameraKeepsOutOfACrown) {
  struct Case {
    const char* what;
    vec3 subject;
    float distance;
    vec3 expected;
  } cases[] = {
      {"the subject outside", {32, 5, 40}, 8, {32, 5, 34.4f}},
      {"the subject in the same crown", {32, 5, 33.5f}, 1.5f, {32, 7.4f, 32}},
      {"the camera clear of it", {32, 5, 48}, 8, {32, 5, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CoreCamera* camera = Rig(c.subject, c.distance);
    camera->Bump();
    const vec3 at = camera->GetTransform().Position();
    ExpectNear(at, c.expected, 0.02f);
    for (const TreeSolid& tree : TreeSolidsNear(*terrain, at, at, 0)) EXPECT_FALSE(tree.CrownContains(at));
    World::Get().DestroyImmediate(&camera->Object());
  }
}

// The tree in the line of sight is drawn at 30 % while it is there and is opaque again within
// a tenth of a second once the camera looks past it; a new set of trees starts opaque.
TEST_F(TreeSight, ATreeInTheWayFadesAndComesBack) {
  CoreCamera* camera = Rig({32, 5, 44}, 24);
  camera->FixedPosition = true;
  camera->GetTransform().SetPosition({32, 5, 20});
  auto* sight = camera->Object().AddComponent<TreeClearSight>();
  sight->Camera = camera;
  sight->Trees = terrain;
  Frames(5, 0.02);
  EXPECT_FLOAT_EQ(terrain->Data.TreeOpacity(0), 0.3f);
  camera->CoreCameraAnchor->Anchor = Pose("Aside", {40, 5, 44});
  float last = 0.3f;
  int frames = 0;
  while (terrain->Data.TreeOpacity(0) < 1.0f && frames < 50) {
    Frames(1, 0.02);
    ++frames;
    EXPECT_GT(terrain->Data.TreeOpacity(0), last);
    last = terrain->Data.TreeOpacity(0);
  }
  EXPECT_LE(frames * 0.02, 0.1 + 0.02 + 1e-6);
  EXPECT_TRUE(sight->Faded().empty());

  camera->CoreCameraAnchor->Anchor = Pose("Behind", {32, 5, 44});
  Frames(1, 0.02);
  EXPECT_FLOAT_EQ(terrain->Data.TreeOpacity(0), 0.3f);
  TreeInstance another;
  another.Position = {0.1f, 0, 0.1f};
  terrain->Data.AddTreeInstance(another);
  EXPECT_EQ(terrain->Data.TreeOpacity(0), 1.0f) << "new trees start opaque";
  EXPECT_TRUE(terrain->Data.TreeOpacities().empty());
}

// A flying disc far out grows to its least share of the view; close by or at rest it keeps
// its own size.
TEST_F(TreeSight, AFlyingDiscNeverShrinksBelowItsShareOfTheView) {
  auto* eye = World::Get().CreateObject("Eye")->AddComponent<Camera>();
  eye->FieldOfView = 55;
  SceneObject* disc = World::Get().CreateObject("Disc");
  auto* flyer = disc->AddComponent<Flyer>();
  flyer->SetEnabled(false);  // no flight runs: the test moves the disc itself
  SceneObject* model = World::Get().CreateObject("DiscModel", &disc->GetTransform());
  auto* size = model->AddComponent<MinimumScreenSize>();
  struct Case {
    float distance;
    bool flying;
  } cases[] = {{40, true}, {120, true}, {1, true}, {40, false}};
  for (Case c : cases) {
    SCOPED_TRACE(::testing::Message() << c.distance << (c.flying ? " flying" : " at rest"));
    disc->GetTransform().SetPosition({0, 0, c.distance});
    flyer->Flying = c.flying;
    Frames(1, 0.02);
    const float scale = model->GetTransform().LocalScale().x;
    const float share = 2 * std::atan(size->Radius * scale / c.distance) / glm::radians(eye->VerticalFieldOfView(16.0f / 9.0f));
    if (c.flying && c.distance > 5) {
      EXPECT_GT(scale, 1.0f);
      EXPECT_NEAR(share, size->MinimumShare, 1e-4f);
    } else {
      EXPECT_EQ(scale, 1.0f);
    }
  }
}

}  // namespace
