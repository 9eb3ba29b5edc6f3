#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "RigFixture.h"
#include "cameras/BasketCameraPreset.h"
#include "cameras/CoreCamera.h"
#include "cameras/CoreCameraManager.h"
#include "cameras/FlightBasketCameraPreset.h"
#include "cameras/FlightBirdsEyeCameraPreset.h"
#include "cameras/FlightCameraPreset.h"
#include "cameras/FlightHitCameraPreset.h"
#include "cameras/FlightPuttCameraPreset.h"
#include "cameras/HoleAvatarCameraPreset.h"
#include "cameras/HoleCamera.h"
#include "cameras/HoleCameraPreset.h"
#include "cameras/HoleCameraStartPreset.h"
#include "cameras/PlayMenuBasketCameraPreset.h"
#include "cameras/PostThrowCameraPreset.h"
#include "cameras/PreThrowCameraPreset.h"
#include "cameras/PreThrowZoomCameraPreset.h"
#include "cameras/ReplayBasketCameraPreset.h"
#include "cameras/ReplayBirdsEyeCameraPreset.h"
#include "cameras/ReplayCameraPreset.h"
#include "cameras/TeeCameraPreset.h"
#include "cameras/TeeCameraStartPreset.h"
#include "holegen/HoleLayers.h"
#include "holegen/WindObject.h"
#include "platform/Physics.h"
#include "platform/render/Camera.h"

using namespace kestrin;
using kestrin::testing::ExpectNear;
using kestrin::testing::RigFixture;

namespace {
using PresetFactory = std::function<std::unique_ptr<CoreCameraPreset>(Transform* a, Transform* t, Transform* l)>;

template <typename P>
PresetFactory AnchorOnly() {
  return [](Transform* a, Transform*, Transform*) { return std::make_unique<P>(a); };
}
template <typename P>
PresetFactory WithTarget() {
  return [](Transform* a, Transform* t, Transform*) { return std::make_unique<P>(a, t); };
}
template <typename P>
PresetFactory WithLook() {
  return [](Transform* a, Transform* t, Transform* l) { return std::make_unique<P>(a, t, l); };
}

// The anchor stands at (100, 5, 50) facing +x (yaw 90); the target lies 10 units towards -z,
// the look pose at (120, 5, 52). A pivot that looks at the target faces -z, so the camera's
// (Offset, Height, -Distance) becomes (-Offset, Height, +Distance); a pivot that copies the
// anchor faces +x and the same triple becomes (-Distance, Height, -Offset). The camera then
// aims at the look pose (or the pivot) raised by Tilt.
struct GoldenPose {
  const char* name;
  PresetFactory make;
  vec3 position;
  vec3 aim;  // the direction the camera looks along, not normalised
};
const GoldenPose kGolden[] = {
    {"TeeCameraStart", WithTarget<TeeCameraStartPreset>(), {110, 15, 70}, {-10, -4, -20}},
    {"TeeCamera", WithTarget<TeeCameraPreset>(), {98, 9, 62}, {2, 0, -12}},
    {"BasketCamera", WithTarget<BasketCameraPreset>(), {104, 9, 56}, {-4, -0.5f, -6}},
    {"PlayMenuBasketCamera", WithTarget<PlayMenuBasketCameraPreset>(), {104, 9, 56}, {-4, -0.5f, -6}},
    {"HoleCameraStart", WithLook<HoleCameraStartPreset>(), {99.8f, 5.75f, 51.75f}, {20.2f, 0.25f, 0.25f}},
    {"HoleCamera", WithLook<HoleCameraPreset>(), {99, 6.4f, 54.6f}, {21, -5.4f, -2.6f}},
    {"PreThrowCamera", AnchorOnly<PreThrowCameraPreset>(), {99, 5.2f, 50}, {1, -0.04f, 0}},
    {"PreThrowZoomCamera", WithLook<PreThrowZoomCameraPreset>(), {96, 6, 50}, {24, -21, 2}},
    {"FlightCamera", AnchorOnly<FlightCameraPreset>(), {99, 5, 50}, {1, 0.2f, 0}},
    {"FlightPuttCamera", AnchorOnly<FlightPuttCameraPreset>(), {99, 5, 50}, {1, -2, 0}},
    {"FlightHitCamera", WithTarget<FlightHitCameraPreset>(), {100, 8, 56}, {0, -3, -6}},
    {"FlightBasketCamera", WithTarget<FlightBasketCameraPreset>(), {102, 9, 56}, {-2, -4, -16}},
    {"PostThrowCamera", WithLook<PostThrowCameraPreset>(), {97, 9, 60}, {23, -4, -8}},
    {"ReplayCamera", WithLook<ReplayCameraPreset>(), {100, 5.2f, 55}, {0, -0.2f, -5}},
    {"ReplayBasketCamera", WithTarget<ReplayBasketCameraPreset>(), {102, 9, 56}, {-2, -4, -16}},
    {"HoleAvatarCamera", AnchorOnly<HoleAvatarCameraPreset>(), {92, 9, 50}, {8, -1.75f, 0}},
};

// The camera's frame after a jump: position, forward along the aim, no roll (right level).
template <typename Driver>
void CheckGolden(Driver* camera) {
  Transform* anchor = kestrin::testing::MakePose("Anchor", {100, 5, 50}, Euler(0, 90, 0));
  Transform* target = kestrin::testing::MakePose("Target", {100, 5, 40});
  Transform* look = kestrin::testing::MakePose("Look", {120, 5, 52});
  for (const GoldenPose& g : kGolden) {
    SCOPED_TRACE(g.name);
    camera->GetTransform().SetPositionAndRotation({-300, 40, -300}, Euler(10, -70, 0));
    camera->LoadPreset(*g.make(anchor, target, look));
    camera->Bump();
    Transform& t = camera->GetTransform();
    ExpectNear(t.Position(), g.position);
    ExpectNear(t.Forward(), Normalize(g.aim));
    EXPECT_NEAR(t.Right().y, 0.0f, 1e-4f);
    EXPECT_GT(t.Up().y, 0.0f);
    ExpectNear(t.Right(), Normalize(glm::cross(Vec3::Up, g.aim)));
  }
}
}  // namespace

class CameraRig : public RigFixture {};

TEST_F(CameraRig, BumpPutsEveryFixedPresetAtItsGoldenPose) { CheckGolden(MakeRig<CoreCamera>()); }

TEST_F(CameraRig, HoleCameraJumpsToTheSameGoldenPoses) { CheckGolden(MakeRig<HoleCamera>()); }

TEST_F(CameraRig, LoadPresetCopiesEveryFieldAndMovesNothingUntilTheUpdate) {
  auto* camera = MakeRig<CoreCamera>();
  Transform* anchor = Pose("Anchor", {3, 4, 5});
  Transform* target = Pose("Target", {3, 4, 15});
  camera->GetTransform().SetPosition({7, 7, 7});
  BasketCameraPreset preset(anchor, target);
  camera->LoadPreset(preset);
  ExpectNear(camera->GetTransform().Position(), {7, 7, 7});
  CoreCameraAnchor* pivot = camera->CoreCameraAnchor;
  EXPECT_EQ(pivot->Anchor.Get(), anchor);
  EXPECT_EQ(pivot->Target.Get(), target);
  EXPECT_EQ(pivot->FixedRotation, preset.FixedRotation);
  EXPECT_EQ(pivot->FixedVertical, preset.FixedVertical);
  EXPECT_EQ(camera->Distance, preset.Distance);
  EXPECT_EQ(camera->Height, preset.Height);
  EXPECT_EQ(camera->Offset, preset.Offset);
  EXPECT_EQ(camera->Tilt, preset.Tilt);
  EXPECT_EQ(camera->LookTarget.Get(), nullptr);
  EXPECT_EQ(camera->SlerpPosition, preset.SlerpPosition);
  EXPECT_EQ(camera->SlerpRotation, preset.SlerpRotation);
  EXPECT_EQ(camera->SlerpPositionSpeed, preset.SlerpPositionSpeed);
  EXPECT_EQ(camera->SlerpRotationSpeed, preset.SlerpRotationSpeed);
  EXPECT_EQ(camera->FixedPosition, preset.FixedPosition);
  EXPECT_EQ(camera->CheckGroundCollisions, preset.CheckGroundCollisions);

  // A preset without a target clears the last one; Bump leaves the easing switches as loaded.
  camera->LoadPreset(FlightCameraPreset(anchor));
  EXPECT_EQ(pivot->Target.Get(), nullptr);
  camera->Bump();
  EXPECT_TRUE(camera->SlerpPosition);
  EXPECT_TRUE(camera->SlerpRotation);
}

TEST_F(CameraRig, PositionEasingIsFrameTimeTimesSpeedClampedToOne) {
  struct Case {
    double dt;
    float fraction;  // of the way from the old position to the goal
  } cases[] = {{0.1, 0.4f}, {0.2, 0.8f}, {0.5, 1.0f}, {3.0, 1.0f}};
  auto* camera = MakeRig<CoreCamera>();
  Transform* anchor = Pose("Anchor", {0, 5, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dt);
    camera->LoadPreset(FlightCameraPreset(anchor));  // speed 4, goal (0, 5, -1)
    camera->Bump();
    camera->GetTransform().SetPosition({0, 5, -11});
    Frames(1, c.dt);
    ExpectNear(camera->GetTransform().Position(), {0, 5, -11 + 10 * c.fraction});
  }
}

TEST_F(CameraRig, HoleCameraEasesAlongTheArcAboutTheOrigin) {
  auto* camera = MakeRig<HoleCamera>();
  Transform* anchor = Pose("Anchor", {10, 0, 1});
  FlightCameraPreset preset(anchor);  // goal: one unit behind the anchor, (10, 0, 0)
  preset.SlerpPositionSpeed = 1;
  camera->LoadPreset(preset);
  camera->GetTransform().SetPosition({0, 0, 10});
  Frames(1, 0.5);
  ExpectNear(camera->GetTransform().Position(), vec3(7.0710678f, 0, 7.0710678f));
}

TEST_F(CameraRig, GroundCheckKeepsTheCameraHalfAUnitAboveTheGround) {
  SceneObject* ground = World::Get().CreateObject("Ground");
  ground->Layer = HoleLayers::Terrain;
  ground->AddComponent<BoxCollider>(vec3(1000, 2, 1000), vec3(0, 9, 0));  // top at y 10
  // A tree's crown over the camera's path is no ground: the camera flies through it.
  SceneObject* crown = World::Get().CreateObject("TreeCrown");
  crown->AddComponent<BoxCollider>(vec3(6, 2, 6), vec3(0, 15, 0));  // top at y 16
  Physics::SyncTransforms();
  auto* camera = MakeRig<CoreCamera>();
  Transform* anchor = Pose("Anchor", {0, 6, 0});
  camera->LoadPreset(FlightCameraPreset(anchor));
  camera->GetTransform().SetPosition({0, 30, -20});
  for (int i = 0; i < 60; ++i) {
    Frames(1, 0.05);
    ASSERT_GE(camera->GetTransform().Position().y, 10.5f - 1e-4f) << i;
  }
  // Once lifted it rides exactly on the ground line while the goal stays below it.
  EXPECT_TRUE(camera->AdjustedHeight);
  EXPECT_NEAR(camera->GetTransform().Position().y, 10.5f, 1e-4f);
  EXPECT_NEAR(camera->GroundHeight(), 10.0f, 1e-4f);

  // The goal rising clear of the ground frees the camera again.
  anchor->SetPosition({0, 40, 0});
  camera->Bump();
  EXPECT_FALSE(camera->AdjustedHeight);
  EXPECT_NEAR(camera->GetTransform().Position().y, 40.0f, 1e-4f);
}

TEST_F(CameraRig, FixedVerticalKeepsOnlyTheTurnAndAnUpsideDownAnchorKeepsTheLast) {
  SceneObject* pivotObject = World::Get().CreateObject("Pivot");
  auto* pivot = pivotObject->AddComponent<CoreCameraAnchor>();
  Transform* anchor = Pose("Anchor", {1, 2, 3}, Euler(30, 90, 0));
  pivot->Anchor = anchor;
  pivot->FixedRotation = true;
  pivot->FixedVertical = true;
  pivot->AnchorToTarget();
  ExpectNear(pivotObject->GetTransform().Position(), {1, 2, 3});
  ExpectNear(pivotObject->GetTransform().Forward(), Vec3::Right);
  ExpectNear(pivotObject->GetTransform().Up(), Vec3::Up);

  quat before = pivotObject->GetTransform().Rotation();
  anchor->SetRotation(Euler(180, 0, 0));  // no turn about the vertical left to copy
  pivot->AnchorToTarget();
  EXPECT_EQ(pivotObject->GetTransform().Rotation(), before);

  pivot->FixedVertical = false;
  pivot->AnchorToTarget();
  ExpectNear(pivotObject->GetTransform().Up(), Vec3::Down);
}

TEST_F(CameraRig, PresetsOnOneObjectKeepFinitePosesFor300Frames) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CoreCameraPreset>(Transform*)> make;
  } cases[] = {
      {"FlightBirdsEye", [](Transform* d) { return std::make_unique<FlightBirdsEyeCameraPreset>(d, d); }},
      {"ReplayBirdsEye", [](Transform* d) { return std::make_unique<ReplayBirdsEyeCameraPreset>(d, d); }},
      {"PreThrowZoom", [](Transform* d) { return std::make_unique<PreThrowZoomCameraPreset>(d, d, d); }},
  };
  SceneObject* ground = World::Get().CreateObject("Ground");
  ground->Layer = HoleLayers::Terrain;
  ground->AddComponent<BoxCollider>(vec3(2000, 2, 2000), vec3(0, -1, 0));  // top at y 0
  Physics::SyncTransforms();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* camera = MakeRig<CoreCamera>();
    Transform* disc = Pose("Disc", {0, 3, 0});
    camera->GetTransform().SetPosition({0, 8, -12});
    camera->LoadPreset(*c.make(disc));
    for (int frame = 0; frame < 300; ++frame) {
      // Flies for a second, then lies still on the ground.
      float t = std::min(frame, 60) / 60.0f;
      disc->SetPosition({0, 3 * (1 - t), 30 * t});
      Frames(1, 1.0 / 60.0);
      Transform& pivot = *camera->CoreCameraAnchorTransform;
      ASSERT_TRUE(IsFinite(camera->GetTransform().Position())) << frame;
      ASSERT_TRUE(IsFinite(camera->GetTransform().Rotation())) << frame;
      ASSERT_TRUE(IsFinite(pivot.Rotation())) << frame;
      ASSERT_NEAR(glm::length(camera->GetTransform().Rotation()), 1.0f, 1e-4f) << frame;
    }
    World::Get().Destroy(&camera->Object());
  }
}

TEST_F(CameraRig, BirdsEyeOnTheDiscOrStraightAboveItKeepsTheLastRotation) {
  auto* camera = MakeRig<CoreCamera>();
  Transform* disc = Pose("Disc", {5, 2, 5});
  camera->GetTransform().SetPositionAndRotation({5, 4, -5}, Euler(20, 0, 0));
  camera->LoadPreset(FlightBirdsEyeCameraPreset(disc, disc));
  quat before = camera->GetTransform().Rotation();
  camera->Bump();  // reaches the disc exactly: nothing to aim along
  ExpectNear(camera->GetTransform().Position(), {5, 2, 5});
  EXPECT_EQ(camera->GetTransform().Rotation(), before);

  // The disc at rest on the ground: the camera is lifted straight above it and looks down.
  SceneObject* ground = World::Get().CreateObject("Ground");
  ground->Layer = HoleLayers::Terrain;
  ground->AddComponent<BoxCollider>(vec3(100, 2, 100), vec3(0, 1, 0));  // top at y 2
  Physics::SyncTransforms();
  Frames(1, 1.0 / 60.0);
  ExpectNear(camera->GetTransform().Position(), {5, 2.5f, 5});
  EXPECT_EQ(camera->GetTransform().Rotation(), before);
}

TEST_F(CameraRig, ManagerBuildsTheRigAndThePivotMovesBeforeTheCamera) {
  CoreCameraManager* manager = CoreCameraManager::Instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->Object().Name, "CoreCameraManager");
  CoreCamera* camera = manager->CoreCamera;
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(camera->GetTransform().IsChildOf(&manager->GetTransform()));
  ASSERT_NE(camera->CoreCameraAnchor, nullptr);
  ASSERT_NE(camera->WindObject, nullptr);
  EXPECT_NE(camera->Object().GetComponent<Camera>(), nullptr);
  EXPECT_TRUE(camera->WindObject->GetTransform().IsChildOf(&camera->GetTransform()));

  Transform* anchor = Pose("Anchor", {0, 0, 0});
  PreThrowCameraPreset preset(anchor);  // no position easing
  camera->LoadPreset(preset);
  Frames(1, 1.0 / 60.0);
  anchor->SetPosition({50, 0, 0});
  Frames(1, 1.0 / 60.0);
  // The camera placed itself from this frame's pivot, not last frame's.
  ExpectNear(camera->GetTransform().Position(), {50, 0.2f, -1});
}

// A rig set up in the scene is the single instance from its creation: whoever asks first
// (the play menu, the hole session) finds that one and its camera, not a second plain rig.
TEST_F(CameraRig, ARigPlacedInTheSceneIsTheInstanceFromItsCreation) {
  SceneObject* placed = World::Get().CreateObject("CoreCameraManager");
  auto* manager = placed->AddComponent<CoreCameraManager>();
  ASSERT_TRUE(CoreCameraManager::Instantiated());
  EXPECT_EQ(CoreCameraManager::Instance(), manager);
  ASSERT_NE(manager->CoreCamera, nullptr);
  EXPECT_TRUE(manager->CoreCamera->GetTransform().IsChildOf(&placed->GetTransform()));
}
