/*
 * Runs a WindObject through simulated frames and checks that it turns gradually towards its wind
 * vector. Each frame advances Time before the update phase, so the component sees the new time
 * step when it eases.
 */
#include <gtest/gtest.h>

#include "holegen/WindObject.h"
#include "platform/Time.h"
#include "platform/World.h"

using namespace kestrin;

class WindObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    Time::Reset();
    arrow = World::Get().CreateObject("WindArrow")->AddComponent<WindObject>();
  }
  void TearDown() override { World::Get().Reset(); }
  void Frames(int n, double dt) {
    for (int i = 0; i < n; ++i) {
      Time::Advance(dt);
      World::Get().UpdatePhase();
    }
  }
  WindObject* arrow = nullptr;
};

TEST_F(WindObjectTest, EasesIntoTheWindAndAZeroWindLeavesItAlone) {
  arrow->WindVector = vec3(5, 0, 0);
  Frames(1, 0.1);
  float first = Angle(arrow->GetTransform().Forward(), Vec3::Right);
  EXPECT_GT(first, 1.0f);  // part of the way, not at once
  EXPECT_LT(first, 89.0f);
  Frames(120, 0.1);
  EXPECT_LT(Angle(arrow->GetTransform().Forward(), Vec3::Right), 0.5f);

  // A zero vector gives no direction to turn to, so the rotation must stay exactly equal, with no
  // tolerance.
  arrow->WindVector = Vec3::Zero;
  quat before = arrow->GetTransform().Rotation();
  Frames(10, 0.1);
  EXPECT_EQ(arrow->GetTransform().Rotation(), before);
}
