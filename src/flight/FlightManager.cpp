#include "flight/FlightManager.h"

#include <algorithm>
#include <cmath>

#include "flight/Disc.h"
#include "flight/Flight.h"
#include "platform/Transform.h"

namespace kestrin {

float FlightManager::ThrowScaleModifier(ThrowScale scale) {
  switch (scale) {
    case ThrowScale::Putt:
      return 0.5f;
    case ThrowScale::Approach:
      return 0.85f;
    default:
      return 1.0f;
  }
}

float FlightManager::ThrowPaceModifier(ThrowPace pace, ThrowScale scale) {
  if (pace == ThrowPace::Control) return scale == ThrowScale::Putt ? 0.6f : 1.0f;
  if (pace == ThrowPace::Power) return scale == ThrowScale::Putt ? 1.0f : 1.1f;
  return 1.1f;
}

float FlightManager::TurnRate(float airSpeed, float level, float speedNormalized, float turnNormalized,
                              float fadeNormalized, float condition, float stability) {
  const float m = Tuning.MaxThrowPower;
  if (!(airSpeed < m + 2.0f * speedNormalized)) return 0.0f;
  const float u = m - 0.1f * m * (1.0f - fadeNormalized) - 0.2f * m * (1.0f - speedNormalized);
  float g;
  if (airSpeed > u) {
    // A mold at the top of both speed and fade leaves no turn band (u = m): no roll then.
    const float band = m - u;
    if (!(band > 0.0f)) return 0.0f;
    g = (24.0f * turnNormalized - 25.0f - 24.0f * (1.0f - condition)) * (airSpeed - u) / band;
  } else {
    if (!(u > 0.0f)) return 0.0f;
    g = stability * (20.0f * fadeNormalized + 25.0f - 5.0f * (1.0f - condition)) * (u - airSpeed) / u;
  }
  return level * g;
}

namespace {
bool Finite(vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

inline float Length(vec3 v) { return std::sqrt(glm::dot(v, v)); }

// Angle in degrees between a unit axis and `v` of length `length`; 0 for a zero `v`.
inline float AxisAngle(vec3 axis, vec3 v, float length) {
  if (length < 1e-15f) return 0.0f;
  const float c = std::clamp(glm::dot(axis, v) / length, -1.0f, 1.0f);
  return std::acos(c) * Rad2Deg;
}
}  // namespace

void FlightManager::Fly(Flight& flight) {
  const vec3 v = flight.Velocity;
  const float speed = Length(v);
  if (speed == 0.0f) return;
  Transform* next = flight.NextTransform();
  Transform* last = flight.LastTransform();
  const kestrin::Disc* disc = flight.Disc.Get();
  if (!next || !last || !disc || !disc->DiscData) return;
  const DiscData& d = *disc->DiscData;

  // 1. The pose before this step. The holder may hang under the hand (the flight line); its
  // parent's pose is read once instead of through matrices at every access.
  const Transform* parent = next->Parent();
  const quat parentRotation = parent ? parent->Rotation() : QuatIdentity;
  const vec3 parentPosition = parent ? parent->Position() : Vec3::Zero;
  const vec3 parentScale = parent ? parent->LossyScale() : Vec3::One;
  const quat localRotation = next->LocalRotation();
  const vec3 localPosition = next->LocalPosition();
  const vec3 position = parent ? parentPosition + parentRotation * (parentScale * localPosition) : localPosition;
  // Both factors are unit quaternions; the holder normalises whatever it is given.
  const quat rotation = parent ? parentRotation * localRotation : localRotation;
  last->SetPosition(position);
  last->SetRotation(rotation);
  const mat3 axes = glm::mat3_cast(rotation);
  const vec3 right = axes[0], up = axes[1], forward = axes[2];

  const float speedN = d.SpeedNormalized();

  // 2.-4. Gravity, air speed, angle of attack and face angle.
  const vec3 gravity(0.0f, flight.Gravity * d.Weight / 180.0f, 0.0f);
  const vec3 air = flight.AggregateAirSpeed();
  const float airSpeed = Length(air);
  const float alpha = AxisAngle(forward, air, airSpeed);
  const float phi = AxisAngle(up, air, airSpeed);

  // 5.-7. Lift, the push of air on the disc's face, the cap and the worn-out disc.
  const float along = airSpeed * std::cos(alpha * 3.14159265358979f / 180.0f);
  vec3 lift = up * (d.Lift() * along * along);
  lift = lift + up * ((phi - 90.0f) / 90.0f * Tuning.turbulanceFactor);
  lift = lift * Tuning.LiftSmudge;
  const float liftLength = Length(lift);
  if (liftLength > 11.0f) lift = lift * (11.0f / liftLength);
  if (d.Condition <= 0.0f) lift = Normalize(lift) * 0.1f;

  // 8. Drag against the air speed, scaled by the velocity's length.
  const vec3 drag = -(air / speed) * d.Drag() * airSpeed * airSpeed * Tuning.DragSmudge;

  // 9. The new velocity over this mold's step time.
  const vec3 newVelocity = v + (lift + drag + gravity) * (0.01f * speedN + Tuning.flightDelta);

  // 10.-11. Bank, level factor and the turn-and-fade roll rate; the bank matters only where
  // the roll can act.
  float rate = 0.0f;
  if (airSpeed < Tuning.MaxThrowPower + 2.0f * speedN) {
    const float beta = AxisAngle(right, Vec3::Up, 1.0f);
    const float offLevel = std::abs(beta - 90.0f) - 90.0f;
    const float level = offLevel * offLevel / 8100.0f;
    rate = TurnRate(airSpeed, level, speedN, d.TurnNormalized(), d.FadeNormalized(), d.Condition,
                    d.PlasticStabilityModifier);
  }

  // 12. Heading: swing the nose about the disc's own up axis into the new velocity.
  const vec3 local = glm::conjugate(rotation) * newVelocity;
  const float yaw = std::atan2(local.x, local.z) * 57.29578f * Tuning.turnScale;
  const float roll = Tuning.turnScale * Tuning.turnDelta * rate * static_cast<float>(flight.Spin);
  flight.FlightScale = d.PlasticDistanceModifier;
  const vec3 move = newVelocity * Tuning.flightDelta * flight.FlightScale;

  if (!Finite(newVelocity) || !Finite(move) || !std::isfinite(yaw) || !std::isfinite(roll)) {
    // Broken numbers (a record with NaN in it): the disc stays where it was and stops.
    flight.Velocity = Vec3::Zero;
    return;
  }
  // 13. Yaw about the own up axis, then roll about the own forward axis, both in the own frame;
  // the roll feeds back through up and right at the next step.
  const float halfYaw = 0.5f * yaw * Deg2Rad, halfRoll = 0.5f * roll * Deg2Rad;
  const quat turnYaw(std::cos(halfYaw), 0.0f, std::sin(halfYaw), 0.0f);
  const quat turnRoll(std::cos(halfRoll), 0.0f, 0.0f, std::sin(halfRoll));
  next->SetLocalRotation(localRotation * turnYaw * turnRoll);
  // 14. The move uses the base step time and the plastic's distance factor.
  const vec3 localMove = (glm::conjugate(parentRotation) * move) / parentScale;
  if (!Finite(localMove)) {
    flight.Velocity = Vec3::Zero;
    return;
  }
  next->SetLocalPosition(localPosition + localMove);
  flight.Velocity = newVelocity;
}

}  // namespace kestrin
