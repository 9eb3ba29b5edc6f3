/*
 * Pins down the conventions of the math helpers: rotation signs, the order of Euler angles, and
 * what comes back for input with no proper answer. Rotations are mostly checked by turning a known
 * direction and comparing the vector, since that shows a wrong sign or axis directly. Angles are
 * in degrees, with x right, y up and z forward. Zero, parallel and non-finite inputs have their
 * own cases because callers get a defined result instead of NaN.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Math.h"

using namespace kestrin;

namespace {
// Compares each component on its own, so a failure names the axis that is off.
void ExpectNear(vec3 actual, vec3 expected, float eps = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}
bool Finite(quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }
}  // namespace

TEST(Math, EulerSignsInTheLeftHandedFrame) {
  struct Case {
    vec3 euler, input, expected;
  } cases[] = {
      {{0, 90, 0}, Vec3::Forward, Vec3::Right},  // +yaw turns forward into right
      {{0, 0, 90}, Vec3::Right, Vec3::Up},       // +roll lifts right into up
      {{90, 0, 0}, Vec3::Forward, Vec3::Down},   // +pitch tips the nose down
      {{0, -90, 0}, Vec3::Forward, Vec3::Left}, {{0, 180, 0}, Vec3::Right, Vec3::Left},
  };
  for (auto& c : cases) ExpectNear(Euler(c.euler) * c.input, c.expected);
}

TEST(Math, EulerAppliesZThenXThenY) {
  // Roll 90 takes right to up; pitch 90 then takes up to forward; yaw 90 takes forward to right.
  ExpectNear(Euler(90, 90, 90) * Vec3::Right, Vec3::Right);
  // Same result as composing single rotations in that order.
  quat composed = Euler(0, 30, 0) * Euler(20, 0, 0) * Euler(0, 0, 10);
  // The rightmost factor acts first, so the 10 degree roll is applied before the pitch and the
  // yaw.
  ExpectNear(Euler(20, 30, 10) * vec3(0.3f, -0.5f, 0.8f), composed * vec3(0.3f, -0.5f, 0.8f));
}

TEST(Math, EulerAnglesRoundTrip) {
  for (vec3 e : {vec3(10, 20, 30), vec3(350, 100, 5), vec3(0, 270, 0), vec3(45, 0, 300)}) {
    quat q = Euler(e);
    // Compares the rotations and not the angles, because different triples can describe the same
    // turn.
    quat back = Euler(EulerAngles(q));
    EXPECT_LT(Angle(q, back), 1e-2f) << e.x << "," << e.y << "," << e.z;
  }
  // For modest angles the very same numbers must come back.
  vec3 e = EulerAngles(Euler(10, 20, 30));
  ExpectNear(e, vec3(10, 20, 30), 1e-3f);
}

TEST(Math, AngleNormalizeReflect) {
  EXPECT_FLOAT_EQ(Angle(Vec3::Forward, Vec3::Right), 90.0f);
  EXPECT_NEAR(Angle(Vec3::Forward, Vec3::Back), 180.0f, 1e-4f);
  // A zero vector has no direction; the answer is 0 rather than a division by zero.
  EXPECT_FLOAT_EQ(Angle(Vec3::Zero, Vec3::Right), 0.0f);
  // These two lines bracket the length below which a vector counts as zero: 9e-6 is, 2e-5 is not.
  EXPECT_EQ(Normalize(vec3(0, 0, 9e-6f)), Vec3::Zero);
  ExpectNear(Normalize(vec3(0, 0, 2e-5f)), Vec3::Forward);
  ExpectNear(Normalize(vec3(3, 0, 4)), vec3(0.6f, 0, 0.8f));
  // The part along the normal changes sign: y goes from -1 to 1 and x stays.
  ExpectNear(Reflect(vec3(1, -1, 0), Vec3::Up), vec3(1, 1, 0));
}

TEST(Math, LookRotationFacesForwardAndKeepsThePreviousOnDegenerateInput) {
  quat q = LookRotation(Vec3::Right);
  ExpectNear(q * Vec3::Forward, Vec3::Right);
  ExpectNear(q * Vec3::Up, Vec3::Up);
  quat previous = Euler(0, 40, 0);
  // Zero gives no direction, and a forward along or against up leaves no sideways axis to build
  // from. The last case also shows that length does not matter.
  for (vec3 bad : {Vec3::Zero, Vec3::Up, vec3(0, -3, 0)}) {
    quat r = LookRotation(bad, Vec3::Up, previous);
    EXPECT_TRUE(Finite(r));
    EXPECT_LT(Angle(r, previous), 1e-3f);
  }
  // Straight down works with another up hint.
  ExpectNear(LookRotation(Vec3::Down, Vec3::Forward) * Vec3::Forward, Vec3::Down);
}

TEST(Math, ZeroQuaternionNormalizesToIdentity) {
  quat q = Normalize(quat(0, 0, 0, 0));
  EXPECT_EQ(q, QuatIdentity);
}

TEST(Math, FromToRotationAndSlerp) {
  ExpectNear(FromToRotation(Vec3::Forward, Vec3::Up) * Vec3::Forward, Vec3::Up);
  // Opposite vectors have a zero cross product and so no natural axis; the test accepts whichever
  // half turn ends at Back.
  ExpectNear(FromToRotation(Vec3::Forward, Vec3::Back) * Vec3::Forward, Vec3::Back);
  quat a = Euler(0, 0, 0), b = Euler(0, 90, 0);
  // Half of 90 degrees is 45, midway between forward and right.
  ExpectNear(Slerp(a, b, 0.5f) * Vec3::Forward, Normalize(vec3(1, 0, 1)));
  ExpectNear(Slerp(a, b, 2.0f) * Vec3::Forward, Vec3::Right);  // t is clamped
}

TEST(Math, CanNormalizeRefusesZeroAndNonFiniteQuaternions) {
  struct Case {
    quat q;
    bool ok;
  } cases[] = {
      {quat(1, 0, 0, 0), true},    {quat(0, 0, 2, 0), true},         {quat(0, 0, 0, 0), false},
      {quat(NAN, 0, 0, 0), false}, {quat(1, INFINITY, 0, 0), false},
  };
  // Length 2 is accepted, since a quaternion need not be unit length to be normalised, only finite
  // and not zero.
  for (const Case& c : cases) EXPECT_EQ(CanNormalize(c.q), c.ok) << c.q.w << " " << c.q.x;
  EXPECT_TRUE(IsFinite(quat(1, 0, 0, 0)));
  EXPECT_FALSE(IsFinite(quat(1, NAN, 0, 0)));
  EXPECT_FALSE(IsFinite(vec3(0, INFINITY, 0)));
}

TEST(Math, VectorSlerpTurnsTheDirectionAndLerpsTheLength) {
  struct Case {
    vec3 a, b;
    float t;
    vec3 expected;
  } cases[] = {
      {{0, 0, 2}, {4, 0, 0}, 0.5f, Normalize(vec3(1, 0, 1)) * 3.0f},  // halfway round, mean length
      {{0, 0, 2}, {4, 0, 0}, 0.0f, {0, 0, 2}},
      {{0, 0, 2}, {4, 0, 0}, 3.0f, {4, 0, 0}},   // t is clamped
      {{0, 0, 0}, {4, 0, 0}, 0.25f, {1, 0, 0}},  // zero: straight line
      {{0, 0, 1}, {0, 0, 3}, 0.5f, {0, 0, 2}},   // same direction
  };
  // In the first row the lengths 2 and 4 average to 3 while the direction turns 45 degrees. From a
  // zero vector there is nothing to turn, so a quarter of the way to 4 is simply 1.
  for (const Case& c : cases) ExpectNear(Slerp(c.a, c.b, c.t), c.expected, 1e-4f);
  // Opposite vectors turn through a perpendicular instead of passing through zero.
  vec3 half = Slerp(vec3(0, 0, 1), vec3(0, 0, -1), 0.5f);
  // Which perpendicular is taken is left open; only the length and the absence of any z part are
  // fixed.
  EXPECT_NEAR(Magnitude(half), 1.0f, 1e-4f);
  EXPECT_NEAR(half.z, 0.0f, 1e-4f);
}
