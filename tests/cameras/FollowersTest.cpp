/*
 * Checks two components that place their own object relative to a target each time the frame loop
 * steps. Follow takes over the target's position and rotation, while AnchorToTarget keeps an
 * offset that turns with the target. The tests move or destroy the target, step one frame and then
 * compare poses.
 */
#include <gtest/gtest.h>

#include "RigFixture.h"
#include "cameras/AnchorToTarget.h"
#include "cameras/Follow.h"

using namespace kestrin;
using kestrin::testing::ExpectNear;
using kestrin::testing::RigFixture;

class Followers : public RigFixture {};

TEST_F(Followers, FollowCopiesThePoseAfterAllUpdates) {
  Transform* target = Pose("Target", {1, 2, 3}, Euler(0, 45, 0));
  auto* follow = World::Get().CreateObject("Follower")->AddComponent<Follow>();
  Frames(1, 0.02);
  ExpectNear(follow->GetTransform().Position(), {0, 0, 0});  // nothing to follow yet
  follow->Target = target;
  Frames(1, 0.02);
  ExpectNear(follow->GetTransform().Position(), {1, 2, 3});
  EXPECT_LT(Angle(follow->GetTransform().Rotation(), target->Rotation()), 1e-3f);
  World::Get().Destroy(&target->Object());
  Frames(1, 0.02);  // a target that is gone leaves the follower where it was
  ExpectNear(follow->GetTransform().Position(), {1, 2, 3});
}

TEST_F(Followers, AnchorToTargetSitsAboveAndAheadInTheTargetsFrame) {
  struct Case {
    vec3 position;
    quat rotation;
    vec3 expected;
  } cases[] = {
      {{0, 0, 0}, QuatIdentity, {0, 0.1f, 3}},
      {{10, 1, 5}, Euler(0, 90, 0), {13, 1.1f, 5}},  // facing +x
      {{0, 0, 0}, Euler(0, 0, 90), {-0.1f, 0, 3}},   // rolled: up lies towards -x
  };
  Transform* target = Pose("Target", {0, 0, 0});
  auto* trail = World::Get().CreateObject("Trail")->AddComponent<AnchorToTarget>();
  // Set once: the cases below only move the target, so each frame has to read its pose afresh. The
  // offset is 0.1 along the target's up and 3 along its forward; at (10, 1, 5) facing +x that
  // gives (10 + 3, 1 + 0.1, 5).
  trail->SetTarget(target);
  for (const Case& c : cases) {
    target->SetPositionAndRotation(c.position, c.rotation);
    Frames(1, 0.02);
    ExpectNear(trail->GetTransform().Position(), c.expected);
  }
  EXPECT_EQ(trail->Target.Get(), target);
}
