#pragma once
// Engine math on GLM. Frame: left-handed, x right, y up, z forward. The standard rotation
// formulas already give the game's signs here: +yaw turns +z towards +x, +roll lifts +x to +y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace kestrin {

using glm::mat3;
using glm::mat4;
using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;

namespace Vec3 {
inline constexpr vec3 Zero{0, 0, 0};
inline constexpr vec3 One{1, 1, 1};
inline constexpr vec3 Up{0, 1, 0};
inline constexpr vec3 Down{0, -1, 0};
inline constexpr vec3 Forward{0, 0, 1};
inline constexpr vec3 Back{0, 0, -1};
inline constexpr vec3 Right{1, 0, 0};
inline constexpr vec3 Left{-1, 0, 0};
}  // namespace Vec3

inline const quat QuatIdentity{1, 0, 0, 0};

constexpr float Deg2Rad = 0.017453292519943295f;
constexpr float Rad2Deg = 57.29577951308232f;

// Angle between two vectors in degrees, 0..180; 0 when either is (near) zero.
float Angle(vec3 from, vec3 to);
// Unit vector, or zero when the length is below 1e-5.
vec3 Normalize(vec3 v);
// Unit quaternion, or identity for a zero quaternion.
quat Normalize(quat q);
// Whether Normalize(q) is a true unit version of q (not near zero, nothing infinite or NaN).
bool CanNormalize(quat q);
// Whether every component is finite.
bool IsFinite(vec3 v);
bool IsFinite(quat q);
vec3 Reflect(vec3 direction, vec3 normal);
float Magnitude(vec3 v);
float Distance(vec3 a, vec3 b);
vec3 ProjectOnPlane(vec3 v, vec3 planeNormal);
float Clamp01(float v);
float Lerp(float a, float b, float t);
vec3 Lerp(vec3 a, vec3 b, float t);

// Rotation whose forward (+z) is `forward` and whose up leans towards `up`. A zero forward, or
// one parallel to `up`, cannot define a rotation: `fallback` is returned (the previous rotation).
quat LookRotation(vec3 forward, vec3 up = Vec3::Up, quat fallback = QuatIdentity);
// Whether LookRotation can build a rotation from these vectors.
bool CanLookRotation(vec3 forward, vec3 up = Vec3::Up);
quat FromToRotation(vec3 from, vec3 to);
quat AngleAxis(float degrees, vec3 axis);
// Spherical interpolation, t clamped to 0..1, along the shorter arc.
quat Slerp(quat a, quat b, float t);
float Angle(quat a, quat b);
// Spherical interpolation of two position vectors, t clamped to 0..1: the direction turns
// along the arc between them and the length changes linearly. A zero vector interpolates
// linearly; opposite vectors turn about an axis perpendicular to them.
vec3 Slerp(vec3 a, vec3 b, float t);
// Euler angles in degrees, applied Z, then X, then Y.
quat Euler(vec3 degrees);
inline quat Euler(float x, float y, float z) { return Euler(vec3(x, y, z)); }
// The inverse of Euler: each angle in 0..360.
vec3 EulerAngles(quat q);

}  // namespace kestrin
