#pragma once
// A bare camera rig in an empty world: a pivot, a camera driver on it, and poses to hang it on.
#include <gtest/gtest.h>

#include "cameras/CoreCameraAnchor.h"
#include "platform/FrameLoop.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/World.h"

namespace kestrin::testing {

// A bare object standing at a pose.
inline Transform* MakePose(const char* name, vec3 position, quat rotation = QuatIdentity) {
  SceneObject* o = World::Get().CreateObject(name);
  o->GetTransform().SetPositionAndRotation(position, rotation);
  return &o->GetTransform();
}

class RigFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    Time::Reset();
    loop = std::make_unique<FrameLoop>(World::Get());
  }
  void TearDown() override { World::Get().Reset(); }

  template <typename Driver>
  Driver* MakeRig() {
    SceneObject* pivot = World::Get().CreateObject("Pivot");
    Driver* camera = World::Get().CreateObject("Camera")->AddComponent<Driver>();
    camera->SetAnchor(pivot->AddComponent<CoreCameraAnchor>());
    return camera;
  }
  static Transform* Pose(const char* name, vec3 position, quat rotation = QuatIdentity) {
    return MakePose(name, position, rotation);
  }
  void Frames(int n, double dt) {
    for (int i = 0; i < n; ++i) loop->Step(dt);
  }

  std::unique_ptr<FrameLoop> loop;
};

inline void ExpectNear(vec3 actual, vec3 expected, float eps = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

}  // namespace kestrin::testing
