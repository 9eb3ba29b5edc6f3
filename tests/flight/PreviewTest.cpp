/*
 * Checks the two aiming previews, StepFlyer's marker at a chosen step and FlightLine's ribbon with
 * its landing marker, against a path flown directly through FlightManager. The fixture gives
 * previews and reference the same throw, disc, hand and power, so any difference comes from the
 * preview. Reference positions are in world space while the ribbon mesh is in the hand's frame, so
 * points are converted before they are compared. All objects belong to World, and the fixture's
 * raw pointers hold only until the next Reset.
 */
#include <gtest/gtest.h>

#include "support/FlightFixtures.h"
#include "flight/FlightLine.h"
#include "flight/FlightManager.h"
#include "flight/StepFlyer.h"
#include "platform/render/MeshRenderer.h"

namespace kestrin {
namespace {

class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    World& w = World::Get();
    thrower = w.CreateObject("Thrower")->AddComponent<Throw>();
    disc = test::DiscObject(test::MakeDisc(9, 5, -1, 2));
    thrower->Disc = disc;
    hand = w.CreateObject("Hand");
    // Off the origin and turned about all three axes, so mixing up world and hand coordinates
    // cannot go unnoticed.
    hand->GetTransform().SetPositionAndRotation({3, 1.4f, -2}, Euler(-4, 35, 15));
  }
  void TearDown() override { World::Get().Reset(); }

  // The world path of a wind-free flight from the hand, for `steps` steps.
  std::vector<vec3> ReferencePath(int steps) {
    const Transform& h = hand->GetTransform();
    // The thrower keeps its defaults, so the release speed is 55 + 0.5 x 6 = 58. Wind is not
    // passed on, even when a test sets it on the thrower.
    auto f =
        test::Release(disc, h.Position(), h.Rotation(), thrower->AggregateThrowPower() + 0.5f * power, thrower->Spin());
    std::vector<vec3> path;
    for (int i = 0; i < steps; ++i) {
      FlightManager::Fly(*f);
      // Stored after the step: index 0 is the pose after step 1, so step n is at index n - 1.
      path.push_back(f->NextTransform()->Position());
    }
    // Takes the flight's pose objects out of World, so a later search for NextFlight reports only
    // on the preview.
    f->Dispose();
    return path;
  }

  // Builds a ready line but does not draw it: Start is called by hand, the inputs are set after
  // it, and each test makes the first UpdateLine or Activate call itself.
  FlightLine* Line() {
    SceneObject* o = World::Get().CreateObject("FlightLine");
    o->AddComponent<MeshFilter>();
    o->AddComponent<MeshRenderer>();
    auto* line = o->AddComponent<FlightLine>();
    line->Start();
    line->CurrentThrow = thrower;
    line->Hand = hand;
    line->ThrowPowerModifier = power;
    line->ThrowPreviewMaterial = std::make_shared<Material>("Preview");
    return line;
  }

  Throw* thrower = nullptr;
  Disc* disc = nullptr;
  SceneObject* hand = nullptr;
  int power = 6;
};

TEST_F(PreviewTest, StepFlyerPlacesTheMarkerAlongTheWindFreePath) {
  SceneObject* marker = World::Get().CreateObject("Marker");
  auto* step = marker->AddComponent<StepFlyer>();
  step->CurrentThrow = thrower;
  step->throwingPoint = hand;
  step->ThrowPowerModifier = power;
  thrower->Wind = vec3(8, 0, 8);  // the preview ignores the wind

  // Step 0 means no flight at all: the marker sits exactly on the hand.
  step->Fly(0);
  EXPECT_EQ(marker->GetTransform().Position(), hand->GetTransform().Position());

  const auto path = ReferencePath(StepFlyer::MaxSteps);
  // The first step, one in the middle and the last allowed. Fly without an argument takes its
  // count from CurrentStep and must leave that field as it was.
  for (int n : {1, 57, StepFlyer::MaxSteps}) {
    step->CurrentStep = n;
    step->Fly();
    EXPECT_EQ(step->CurrentStep, n);
    const vec3 at = marker->GetTransform().Position();
    EXPECT_NEAR(Distance(at, path[static_cast<size_t>(n - 1)]), 0.0f, 1e-4f) << n;
    // The marker faces along its last step. At n = 1 there is no earlier path point, so the hand's
    // position takes its place.
    const vec3 previous = n >= 2 ? path[static_cast<size_t>(n - 2)] : hand->GetTransform().Position();
    EXPECT_NEAR(glm::dot(marker->GetTransform().Forward(), Normalize(at - previous)), 1.0f, 1e-4f) << n;
  }
  // The flight behind the preview is temporary: neither the pointer nor its pose object in World
  // may outlive the Fly call.
  EXPECT_EQ(step->flight, nullptr);
  EXPECT_EQ(World::Get().Find("NextFlight"), nullptr);

  thrower->Disc.Reset();
  const vec3 before = marker->GetTransform().Position();
  step->Fly(20);
  EXPECT_EQ(marker->GetTransform().Position(), before) << "no disc, no preview";
}

TEST_F(PreviewTest, RibbonFollowsThePathInTheHandFrame) {
  FlightLine* line = Line();
  line->UpdateLine();
  const Mesh& m = *line->mesh;
  const int L = line->lineLength;
  // Two layers of L left and right pairs make 4L vertices. The index count is 2 layers x (L - 1)
  // slots x 6: for L = 10, 40 vertices and 108 indices.
  ASSERT_EQ(static_cast<int>(m.Vertices.size()), 4 * L);
  ASSERT_EQ(static_cast<int>(m.Uvs.size()), 4 * L);
  ASSERT_EQ(static_cast<int>(m.Triangles().size()), 12 * L - 12);
  EXPECT_EQ(line->GetComponent<MeshFilter>()->SharedMesh, line->mesh);

  const auto path = ReferencePath(L - 2);
  const Transform& h = hand->GetTransform();
  const float half = line->Width / 2;
  for (int i = 1; i <= L - 2; ++i) {
    // Pair i holds step i, which is path index i - 1. Pair 0 has no step and must stay zero, as
    // the loop further down checks.
    const vec3 local = h.InverseTransformPoint(path[static_cast<size_t>(i - 1)]);
    const vec3 left = m.Vertices[static_cast<size_t>(2 * i)], right = m.Vertices[static_cast<size_t>(2 * i + 1)];
    ASSERT_NEAR(Distance((left + right) * 0.5f, local), 0.0f, 2e-3f) << i;
    // The side is the same fixed axis everywhere: no twist with the bank.
    ASSERT_NEAR(Distance(right - left, vec3(2 * half, 0, 0)), 0.0f, 1e-5f) << i;
    ASSERT_EQ(m.Vertices[static_cast<size_t>(2 * L + 2 * i)], left + vec3(0, -0.01f, 0));
    // Texture coordinates are the vertex's own x and z in the hand frame, so they are not confined
    // to 0 to 1.
    ASSERT_EQ(m.Uvs[static_cast<size_t>(2 * i)], vec2(left.x, left.z));
  }
  for (size_t unused : {size_t(0), size_t(1), size_t(2 * L), size_t(2 * L + 1)})
    EXPECT_EQ(m.Vertices[unused], Vec3::Zero);

  // Top and bottom layers face opposite ways.
  auto normal = [&](int t) {
    const auto& tri = m.Triangles();
    vec3 a = m.Vertices[static_cast<size_t>(tri[static_cast<size_t>(t)])];
    vec3 b = m.Vertices[static_cast<size_t>(tri[static_cast<size_t>(t) + 1])];
    vec3 c = m.Vertices[static_cast<size_t>(tri[static_cast<size_t>(t) + 2])];
    return glm::cross(b - a, c - a);
  };
  const int mid = L / 2;
  // A top triangle's counterpart in the bottom layer lies 6L indices further on. The middle of the
  // ribbon is used because slot 0 is empty.
  const vec3 top = normal(6 * (mid - 1)), bottom = normal(6 * (mid - 1) + 6 * L);
  EXPECT_LT(glm::dot(top, bottom), 0.0f);
  // Slots that no segment fills stay zero.
  for (int k = 0; k < 6; ++k) EXPECT_EQ(m.Triangles()[static_cast<size_t>(k)], 0);
}

TEST_F(PreviewTest, RibbonColourAndShortOrMissingInputs) {
  FlightLine* line = Line();
  disc->DiscData->BaseColor = vec4(0.5f, 0.2f, 0.9f, 0.35f);
  line->UpdateLine();
  const Color c = line->ThrowPreviewMaterial->GetColor();
  // The channels are converted from gamma to linear before they reach the material, so comparing
  // with the raw 0.5 would fail.
  EXPECT_FLOAT_EQ(c.r, Color::GammaToLinear(0.5f));
  EXPECT_FLOAT_EQ(c.b, Color::GammaToLinear(0.9f));
  EXPECT_FLOAT_EQ(c.a, line->Opacity) << "the disc colour's alpha never shows";

  // A missing disc or throw leaves the mesh alone, whereas a length too short for a point, 2 or
  // less, must empty it.
  const size_t built = line->mesh->Vertices.size();
  thrower->Disc.Reset();
  line->UpdateLine();
  EXPECT_EQ(line->mesh->Vertices.size(), built) << "no disc: the old ribbon stays";
  thrower->Disc = disc;
  line->CurrentThrow.Reset();
  line->UpdateLine();
  EXPECT_EQ(line->mesh->Vertices.size(), built);

  line->CurrentThrow = thrower;
  for (int length : {2, 1, 0, -4}) {
    line->lineLength = length;
    line->UpdateLine();
    EXPECT_TRUE(line->mesh->Vertices.empty()) << length;
    EXPECT_TRUE(line->mesh->Triangles().empty()) << length;
  }
  line->lineLength = 3;  // one point, no segment
  line->UpdateLine();
  EXPECT_EQ(line->mesh->Vertices.size(), 12u);
  for (int i : line->mesh->Triangles()) EXPECT_EQ(i, 0);
}

// The marker stands where the path meets the ground, even where that lies beyond the ribbon's
// end (a long drive still in the air after the ribbon's steps) or on a slab low under it.
TEST_F(PreviewTest, TheLandingMarkerSitsWhereThePathComesDownBeyondTheRibbon) {
  FlightLine* line = Line();
  SceneObject* marker = World::Get().CreateObject("LandingMarker");
  line->LandingMarker = marker;
  line->Activate();
  const int ribbonSteps = line->lineLength - 2;
  const auto path = ReferencePath(line->LandingSteps);
  float lowest = 1e9f;
  for (int i = 0; i < ribbonSteps; ++i) lowest = std::min(lowest, path[static_cast<size_t>(i)].y);
  // The first step after the ribbon that is lower than all of it, and one two seconds on.
  size_t first = 0;
  // Zero doubles as "not found", which works because the search starts after the ribbon's steps.
  // The margin of 1 keeps the slab clear of the ribbon itself.
  for (size_t i = static_cast<size_t>(ribbonSteps); i < path.size() && !first; ++i)
    if (path[i].y < lowest - 1.0f) first = i;
  ASSERT_GT(first, 0u) << "the reference path comes down after the ribbon";
  ASSERT_LT(first + 120, path.size());
  for (size_t k : {first, first + 120}) {
    SCOPED_TRACE(k);
    for (size_t i = 0; i < k; ++i) ASSERT_GT(path[i].y, path[k].y) << "the path first meets the slab at step " << k;
    const float top = 0.5f * (path[k - 1].y + path[k].y);  // the slab is met within step k
    SceneObject* ground = World::Get().CreateObject("Ground");
    // The box is 1 thick and centred on its position, so lowering it by 0.5 puts its upper face
    // exactly at top.
    ground->GetTransform().SetPosition({path[k].x, top - 0.5f, path[k].z});
    ground->AddComponent<BoxCollider>(vec3(40, 1, 40));
    Physics::SyncTransforms();
    line->UpdateLine();
    vec3 at;
    ASSERT_TRUE(line->Landing(at));
    EXPECT_NEAR(at.y, top, 0.05f);
    // Where the path crosses the slab's top, between the steps on either side of it.
    const vec3 before = path[k - 1], after = path[k];
    // Top lies midway between the two heights, so share is 0.5: from 2.0 down to 1.8 with top at
    // 1.9, 0.1 / 0.2.
    const float share = (before.y - top) / (before.y - after.y);
    EXPECT_NEAR(Distance(at, Lerp(before, after, share)), 0.0f, 0.05f);
    EXPECT_TRUE(marker->ActiveSelf());
    EXPECT_EQ(marker->GetTransform().Position(), at);
    // The second slab lies lower on the same path, so the first must leave both World and the
    // physics scene or it would be hit again.
    World::Get().DestroyImmediate(ground);
    Physics::SyncTransforms();
  }
}

TEST_F(PreviewTest, ActiveLineRebuildsOnItsPeriodUnlessStatic) {
  FlightLine* line = Line();
  auto* renderer = line->GetComponent<MeshRenderer>();
  line->Deactivate();
  EXPECT_FALSE(renderer->Enabled());
  line->Activate();
  EXPECT_TRUE(renderer->Enabled());
  const unsigned start = line->mesh->Version();
  line->StaticLine = true;
  line->timeSinceLastUpdate = 1.0f;
  line->Update();
  EXPECT_EQ(line->mesh->Version(), start) << "a static line is never rebuilt";
  line->StaticLine = false;
  // The timer is not set again, so this rebuild relies on the static Update having left the
  // waiting time in place.
  line->Update();
  EXPECT_NE(line->mesh->Version(), start);
  EXPECT_EQ(line->timeSinceLastUpdate, 0.0f);
}

}  // namespace
}  // namespace kestrin
