/*
 * Flies discs through FlightManager::Fly one step at a time and checks roll rate, lift, drag,
 * gravity, step length and pose against numbers worked by hand. A test builds disc data, wraps it
 * in a world object and releases it as a Flight. Each Fly call then reads that Flight's Velocity
 * and pose and writes the new ones back, so calls build on one another. World is a singleton
 * shared by the whole program, so the fixture resets it on both sides of a test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/FlightFixtures.h"
#include "flight/FlightManager.h"

namespace kestrin {
namespace {

class IntegratorTest : public ::testing::Test {
 protected:
  void SetUp() override { World::Get().Reset(); }
  void TearDown() override { World::Get().Reset(); }
};

bool Finite(vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

TEST_F(IntegratorTest, TurnAndFadeRateFollowTheWorkedExample) {
  // Speed 15, glide 1, turn -1, fade 3, new, level, stability 1: u = 48, roll below 52.
  const float s = 1.0f, t = 4.0f / 6.0f, f = 0.6f;
  struct Case {
    float airSpeed, level, rate;
  };
  // Above u the turn acts and the rate is negative, growing by 4.5 for each unit of air speed: 49
  // gives -9 x 1 / 2 = -4.5. Below u the fade acts and the rate is positive. The same turn line
  // would reach -18 at 52, yet the expected rate there is 0, so the roll stops abruptly at the
  // threshold. Level scales the result: 0.25 leaves a quarter of 13.875.
  const Case cases[] = {
      {49.0f, 1.0f, -4.5f},
      {30.0f, 1.0f, 13.875f},
      {52.0f, 1.0f, 0.0f},  // at the threshold nothing acts
      {60.0f, 1.0f, 0.0f},
      {51.0f, 1.0f, -13.5f},  // (16 - 25) x 3 / 2
      {48.0f, 1.0f, 0.0f},    // at u the fade term starts from zero
      {30.0f, 0.25f, 13.875f * 0.25f},
      {30.0f, 0.0f, 0.0f},  // on edge
  };
  for (const Case& c : cases)
    EXPECT_NEAR(FlightManager::TurnRate(c.airSpeed, c.level, s, t, f, 1.0f, 1.0f), c.rate, 1e-4f) << c.airSpeed;
  // One step's roll: turnScale x turnDelta x C.
  EXPECT_NEAR(FlightManager::Tuning.turnScale * FlightManager::Tuning.turnDelta * -4.5f, -0.18f, 1e-6f);
  // Both checks rest on turnScale x turnDelta being 0.04: 13.875 x 0.04 = 0.555. Changing either
  // constant alone breaks them.
  EXPECT_NEAR(FlightManager::Tuning.turnScale * FlightManager::Tuning.turnDelta * 13.875f, 0.555f, 1e-6f);
  // Wear strengthens the turn and weakens the fade; stability multiplies the fade only.
  EXPECT_LT(FlightManager::TurnRate(49, 1, s, t, f, 0.5f, 1), -4.5f);
  // Less than means something different on each side of u: at 49 the rate becomes more negative, a
  // stronger turn, while here it becomes a smaller positive number, a weaker fade.
  EXPECT_LT(FlightManager::TurnRate(30, 1, s, t, f, 0.5f, 1), 13.875f);
  EXPECT_NEAR(FlightManager::TurnRate(30, 1, s, t, f, 1, 1.3f), 13.875f * 1.3f, 1e-4f);
  EXPECT_NEAR(FlightManager::TurnRate(49, 1, s, t, f, 1, 1.3f), -4.5f, 1e-4f);
}

TEST_F(IntegratorTest, TopSpeedTopFadeMoldRollsNotAndNeverBreaks) {
  // u = 50 = MaxThrowPower: the turn band has zero width.
  for (float air : {50.0f, 50.5f, 51.9f}) {
    // In the worked example the band from 48 to 50 is 2 wide; here it is 50 to 50, so a rate that
    // divides by the width must handle zero.
    float c = FlightManager::TurnRate(air, 1, 1.0f, 0.5f, 1.0f, 1, 1);
    EXPECT_TRUE(std::isfinite(c));
    EXPECT_EQ(c, 0.0f) << air;
  }
  auto* disc = test::DiscObject(test::MakeDisc(15, 5, 0, 5));
  // A release at 51 starts between u and the threshold, and the disc then slows through u, so the
  // zero-width band is met in real flight as well.
  auto f = test::Release(disc, {0, 2, 0}, Euler(-5, 0, 0), 51.0f);
  for (int i = 0; i < 400; ++i) {
    FlightManager::Fly(*f);
    ASSERT_TRUE(Finite(f->NextTransform()->Position()) && Finite(f->NextTransform()->Rotation())) << i;
    ASSERT_TRUE(Finite(f->Velocity)) << i;
  }
}

TEST_F(IntegratorTest, BrokenRecordsNeverPutNaNIntoAPose) {
  struct Case {
    const char* name;
    float weight, condition, stability, distance;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Each of the first four rows spoils one input and leaves the rest at plain values, so a failure
  // points to its cause. The last row sets all four to zero at once.
  const Case cases[] = {
      {"weight NaN", nan, 1, 1, 0.42f},
      {"condition NaN", 174, nan, 1, 0.42f},
      {"stability inf", 174, 1, inf, 0.42f},
      {"distance NaN", 174, 1, 1, nan},
      {"all zero", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    World::Get().Reset();
    auto* disc = test::DiscObject(test::MakeDisc(9, 5, -1, 2, c.weight, c.condition, c.stability, c.distance));
    auto f = test::Release(disc, {0, 2, 0}, Euler(-5, 0, 20), 40.0f);
    for (int i = 0; i < 300; ++i) {
      FlightManager::Fly(*f);
      // Each step starts from the last one's result, so one NaN would spread to all later steps;
      // ASSERT stops at the step where it first appears.
      ASSERT_TRUE(Finite(f->NextTransform()->Position())) << c.name << " step " << i;
      ASSERT_TRUE(Finite(f->NextTransform()->Rotation())) << c.name << " step " << i;
      ASSERT_TRUE(Finite(f->Velocity)) << c.name << " step " << i;
    }
  }
}

TEST_F(IntegratorTest, OneStepPinsLiftCosineInDegreesGravityAndStepTime) {
  // Nose along +z, air coming 30 degrees from below: alpha 30, phi 120.
  auto data = test::MakeDisc(8, 4, 0, 2, 180.0f);
  auto* disc = test::DiscObject(data);
  auto f = test::Release(disc, {0, 10, 0}, QuatIdentity, 1.0f);
  const vec3 v(0, -5, 5 * std::sqrt(3.0f));
  // Replaces the release velocity, so the angle between nose and air is chosen freely. The length
  // is sqrt(25 + 75) = 10, and 5 / 10 is the sine of 30 degrees.
  f->Velocity = v;
  FlightManager::Fly(*f);

  const float alpha = 30.0f;
  // The angle is converted to radians before the cosine, giving 8.66 and a square of 75. Passing
  // 30 straight to cos would give about 0.154 and a square near 2.4.
  const float along = 10.0f * std::cos(alpha * 3.14159265358979f / 180.0f);
  // The second term depends on phi alone: 30 / 90 x 10 = 3.33, and it would be zero at phi 90. The
  // factor 1.4 covers both terms.
  float liftUp = (data->Lift() * along * along + (120.0f - 90.0f) / 90.0f * 10.0f) * 1.4f;
  // Unit direction against the motion, times the squared speed of 100.
  const vec3 drag = -(v / 10.0f) * data->Drag() * 100.0f * 1.8f;
  const float dt = 0.01f * data->SpeedNormalized() + 0.04f;
  const vec3 expected = v + (vec3(0, liftUp, 0) + drag + vec3(0, -9.8f, 0)) * dt;
  EXPECT_NEAR(f->Velocity.x, expected.x, 1e-5f);
  EXPECT_NEAR(f->Velocity.y, expected.y, 1e-5f);
  EXPECT_NEAR(f->Velocity.z, expected.z, 1e-5f);
  // The move uses 0.04 and the plastic, not the step time.
  const vec3 moved = f->NextTransform()->Position() - vec3(0, 10, 0);
  // The expected move uses the velocity after the step, not the one before it; swapping that order
  // in Fly would fail here.
  EXPECT_NEAR(Distance(moved, expected * 0.04f * 0.42f), 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(f->FlightScale, 0.42f);
  // The pose before the step is kept in Last.
  EXPECT_EQ(f->LastTransform()->Position(), vec3(0, 10, 0));
}

TEST_F(IntegratorTest, WornDiscHasALiftOfOneTenth) {
  // Flying along the nose, level: lift is straight up, drag straight back.
  for (float condition : {0.0f, -0.5f}) {
    World::Get().Reset();
    auto data = test::MakeDisc(5, 5, 0, 1, 180.0f, condition);
    auto f = test::Release(test::DiscObject(data), {0, 10, 0}, QuatIdentity, 30.0f);
    FlightManager::Fly(*f);
    const float dt = 0.01f * data->SpeedNormalized() + 0.04f;
    // Vertical velocity starts at zero, so dividing by the step time gives the acceleration: 0.1 -
    // 9.8 = -9.7. The 0.1 is the whole lift, with no 1.4 on top.
    EXPECT_NEAR((f->Velocity.y - 0.0f) / dt, 0.1f - 9.8f, 1e-3f) << condition;
  }
  auto fresh = test::MakeDisc(5, 5, 0, 1, 180.0f, 1.0f);
  auto f = test::Release(test::DiscObject(fresh), {0, 10, 0}, QuatIdentity, 30.0f);
  FlightManager::Fly(*f);
  const float dt = 0.01f * fresh->SpeedNormalized() + 0.04f;
  // 900 is the squared speed of 30. In level flight phi is 90, so the phi term drops out.
  EXPECT_NEAR(f->Velocity.y / dt, fresh->Lift() * 900.0f * 1.4f - 9.8f, 1e-3f) << "a new disc keeps its full lift";
}

TEST_F(IntegratorTest, StepDistanceScalesWithThePlastic) {
  auto base =
      test::Release(test::DiscObject(test::MakeDisc(9, 5, -1, 2, 174, 1, 1.0f, 0.42f)), Vec3::Zero, QuatIdentity, 40);
  auto premium =
      test::Release(test::DiscObject(test::MakeDisc(9, 5, -1, 2, 174, 1, 1.3f, 0.48f)), Vec3::Zero, QuatIdentity, 40);
  FlightManager::Fly(*base);
  FlightManager::Fly(*premium);
  // Both discs start at the origin, so the length of the position is the length of the first step.
  // Their stabilities differ too, but that must not affect this move.
  float ratio = Magnitude(premium->NextTransform()->Position()) / Magnitude(base->NextTransform()->Position());
  EXPECT_NEAR(ratio, 0.48f / 0.42f, 1e-5f);
}

TEST_F(IntegratorTest, ZeroVelocityAndMissingDiscAreNoOps) {
  auto f = test::Release(test::DiscObject(test::MakeDisc(9, 5, -1, 2)), {1, 2, 3}, Euler(0, 30, 0), 0.0f);
  f->Velocity = Vec3::Zero;
  FlightManager::Fly(*f);
  EXPECT_EQ(f->NextTransform()->Position(), vec3(1, 2, 3));
  // The pose moved to (1, 2, 3) while Last still reads zero, so Fly must return before it copies
  // the pose.
  EXPECT_EQ(f->LastTransform()->Position(), Vec3::Zero) << "not even the last pose is copied";

  Flight bare;
  bare.NextTransform()->SetPosition({1, 1, 1});
  FlightManager::Fly(bare);
  EXPECT_EQ(bare.NextTransform()->Position(), vec3(1, 1, 1));
}

TEST_F(IntegratorTest, FullPowerDriveRollsOnlyOnceItSlows) {
  // Right backhand of a 13/2/0/2 disc at 55: no roll while air speed is above 52.
  auto* disc = test::DiscObject(test::MakeDisc(13, 2, 0, 2));
  auto f = test::Release(disc, {0, 2, 0}, QuatIdentity, 55.0f);
  // The threshold grows with the mold's speed and is 52 when SpeedNormalized is 1. Comparing it
  // with the length of Velocity is valid only in still air.
  const float threshold = 50.0f + 2.0f * disc->DiscData->SpeedNormalized();
  int steps = 0;
  while (Magnitude(f->Velocity) >= threshold && steps < 500) {
    quat before = f->NextTransform()->Rotation();
    FlightManager::Fly(*f);
    // Only the yaw about the own up axis happened: the up axis did not move.
    EXPECT_NEAR(glm::dot(before * Vec3::Up, f->NextTransform()->Rotation() * Vec3::Up), 1.0f, 1e-6f);
    ++steps;
  }
  // Without this check a loop that never ran would pass; the limit of 500 keeps a disc that does
  // not slow down from hanging the test.
  EXPECT_GT(steps, 0);
  EXPECT_LT(steps, 500);
}

TEST_F(IntegratorTest, TheSameThrowRepeatsExactly) {
  auto run = [] {
    World::Get().Reset();
    auto f = test::Release(test::DiscObject(test::MakeDisc(7, 5, -2, 1)), {0, 1.5f, 0}, Euler(-8, 10, 12), 48.0f);
    f->Wind = vec3(2, 0, -1);
    for (int i = 0; i < 250; ++i) FlightManager::Fly(*f);
    return std::make_pair(f->NextTransform()->Position(), f->NextTransform()->Rotation());
  };
  // Compared exactly, without tolerance: state carried from the first run into the second would
  // show even in the last bit.
  auto a = run(), b = run();
  EXPECT_EQ(a.first, b.first);
  EXPECT_EQ(a.second, b.second);
}

}  // namespace
}  // namespace kestrin
