/*
 * Checks what goes into a flight before the first step: release power, spin, mold coefficients and
 * air speed, and the lifetime of the objects that hold a flight's poses. Throw turns its scale,
 * pace, type and hand into a speed and a spin sign, while the disc data turns mold numbers into
 * normalized values, lift and drag. Most checks are tables that include values outside the enums,
 * because those must still give a defined result.
 */
#include <gtest/gtest.h>

#include "support/FlightFixtures.h"
#include "flight/Flight.h"
#include "flight/FlightManager.h"
#include "flight/Throw.h"

namespace kestrin {
namespace {

class ThrowModelTest : public ::testing::Test {
 protected:
  void SetUp() override { World::Get().Reset(); }
  void TearDown() override { World::Get().Reset(); }
};

TEST_F(ThrowModelTest, AggregatePowerOverScaleAndPace) {
  struct Case {
    ThrowScale scale;
    ThrowPace pace;
    float power;
    float expected;
  };
  // The rows fit power x scale x pace: a power approach is 50 x 0.85 x 1.1 = 46.75. Putts fit a
  // scale of 0.5 with paces of their own, 1 for power and 0.6 for control, yet an unknown pace
  // still counts 1.1, giving 27.5.
  const Case cases[] = {
      {ThrowScale::Drive, ThrowPace::Power, 50, 55.0f},
      {ThrowScale::Drive, ThrowPace::Control, 50, 50.0f},
      {ThrowScale::Approach, ThrowPace::Control, 50, 42.5f},  // the scale's 0.85 untouched
      {ThrowScale::Approach, ThrowPace::Power, 50, 46.75f},
      {ThrowScale::Putt, ThrowPace::Control, 50, 15.0f},
      {ThrowScale::Putt, ThrowPace::Power, 50, 25.0f},
      {ThrowScale::Drive, static_cast<ThrowPace>(7), 50, 55.0f},  // unknown pace: 1.1
      {ThrowScale::Putt, static_cast<ThrowPace>(-1), 50, 27.5f},
      {static_cast<ThrowScale>(9), ThrowPace::Power, 50, 55.0f},  // unknown scale: as a drive
      {ThrowScale::Drive, ThrowPace::Power, 25, 27.5f},           // half a meter
  };
  World& w = World::Get();
  auto* t = w.CreateObject("Thrower")->AddComponent<Throw>();
  // One Throw serves all rows, so the result must follow the current fields and not a value kept
  // from an earlier call.
  for (const Case& c : cases) {
    t->ThrowScale = c.scale;
    t->ThrowPace = c.pace;
    t->ThrowPower = c.power;
    EXPECT_NEAR(t->AggregateThrowPower(), c.expected, 1e-4f)
        << static_cast<int>(c.scale) << "/" << static_cast<int>(c.pace);
  }
}

TEST_F(ThrowModelTest, NewThrowIsAFullPowerRightBackhandDrive) {
  auto* t = World::Get().CreateObject("Thrower")->AddComponent<Throw>();
  EXPECT_FLOAT_EQ(t->ThrowPower, 50.0f);
  EXPECT_FLOAT_EQ(t->AggregateThrowPower(), 55.0f);
  EXPECT_EQ(t->Spin(), 1);
  EXPECT_EQ(t->Wind, vec3(0.1f, 0.1f, 0.1f));
  // A player with power 4 releases at 55 + 2.
  EXPECT_FLOAT_EQ(t->AggregateThrowPower() + 0.5f * 4, 57.0f);
}

TEST_F(ThrowModelTest, SpinByTypeAndHand) {
  struct Case {
    int type, hand, spin;
  };
  // The two types treat odd hands differently: a backhand spins -1 only for hand 1, a sidearm only
  // for hand 0. An unknown type gives 1 whatever the hand.
  const Case cases[] = {
      {0, 0, 1},  {0, 1, -1}, {1, 0, -1}, {1, 1, 1}, {0, 5, 1},  // backhand, odd hand value
      {1, 5, 1},                                                 // sidearm with any non-zero hand
      {1, -2, 1}, {4, 0, 1},                                     // unknown type
      {4, 1, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Throw::SpinOf(static_cast<ThrowType>(c.type), static_cast<ThrowHand>(c.hand)), c.spin)
        << c.type << "/" << c.hand;
}

TEST_F(ThrowModelTest, MoldCoefficientsAtTheEndsOfTheRanges) {
  auto low = test::MakeDisc(1, 1, -5, 0);
  EXPECT_FLOAT_EQ(low->TurnNormalized(), 0.0f);
  EXPECT_NEAR(low->Lift(), 0.003f, 1e-7f);
  EXPECT_NEAR(low->Drag(), 0.002f, 1e-7f);
  auto high = test::MakeDisc(15, 7, 1, 5);
  EXPECT_NEAR(high->Lift(), 0.0025f, 1e-7f);
  EXPECT_NEAR(high->Drag(), 0.0001f, 1e-7f);
  // Turn runs from -5 to 1, so -1 becomes (-1 + 5) / 6; fade 3 becomes 3 / 5.
  auto example = test::MakeDisc(15, 1, -1, 3);
  EXPECT_FLOAT_EQ(example->SpeedNormalized(), 1.0f);
  EXPECT_NEAR(example->TurnNormalized(), 4.0f / 6.0f, 1e-6f);
  EXPECT_NEAR(example->FadeNormalized(), 0.6f, 1e-6f);
}

TEST_F(ThrowModelTest, AirSpeedCountsFourFifthsOfTheWind) {
  Flight f;
  f.Wind = vec3(10, 0, 0);
  f.Velocity = vec3(0, 0, 20);
  // Wind is subtracted from the velocity: 0 - 0.8 x 10 = -8 across, with the forward 20 untouched.
  EXPECT_EQ(f.AggregateAirSpeed(), vec3(-8, 0, 20));
}

TEST_F(ThrowModelTest, FlightOwnsItsTwoPoseHolders) {
  World& w = World::Get();
  auto f = std::make_unique<Flight>();
  ASSERT_NE(w.Find("LastFlight"), nullptr);
  ASSERT_NE(w.Find("NextFlight"), nullptr);
  // Taken before Dispose and afterwards only compared with null, since the object it points to may
  // be gone by then.
  SceneObject* last = f->Last.Get();
  f->Dispose();
  EXPECT_EQ(f->LastTransform(), nullptr);
  EXPECT_EQ(f->NextTransform(), nullptr);
  EXPECT_TRUE(last == nullptr || !f->Last);
  EXPECT_EQ(w.Find("LastFlight"), nullptr);
  EXPECT_EQ(w.Find("NextFlight"), nullptr);
  f->Dispose();  // twice is harmless
}

}  // namespace
}  // namespace kestrin
