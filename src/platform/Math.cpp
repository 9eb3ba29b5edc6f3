/*
 * Vector and rotation arithmetic with a defined answer for input that has no direction.
 * LookRotation, AngleAxis and FromToRotation bring their vectors to unit length with Normalize,
 * whose zero result marks a missing direction, and then return the fallback or identity. No state
 * is shared; the angles passed in and returned are degrees, turned into radians for GLM and the
 * standard library.
 */
#include "platform/Math.h"

#include <algorithm>
#include <cmath>

namespace kestrin {

float Magnitude(vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

float Distance(vec3 a, vec3 b) { return Magnitude(a - b); }

float Angle(vec3 from, vec3 to) {
  float denominator = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denominator < 1e-15f) return 0.0f;
  // Rounding can push the quotient just past 1 for parallel vectors, where acos would give NaN.
  float c = std::clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(c) * Rad2Deg;
}

vec3 Normalize(vec3 v) {
  float m = Magnitude(v);
  if (m > 1e-5f) return v / m;
  return Vec3::Zero;
}

quat Normalize(quat q) {
  float m = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // Infinite or NaN components also end as identity; CanNormalize repeats these limits, so change
  // both together.
  if (m < 1e-12f || !std::isfinite(m)) return QuatIdentity;
  return quat(q.w / m, q.x / m, q.y / m, q.z / m);
}

bool CanNormalize(quat q) {
  float m = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return m >= 1e-12f && std::isfinite(m);
}

bool IsFinite(vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool IsFinite(quat q) { return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z); }

// Mirrors correctly only for a unit normal: (1,-1,0) against (0,1,0) gives (1,1,0).
vec3 Reflect(vec3 direction, vec3 normal) { return direction - 2.0f * glm::dot(direction, normal) * normal; }

vec3 ProjectOnPlane(vec3 v, vec3 planeNormal) {
  float sq = glm::dot(planeNormal, planeNormal);
  if (sq < 1e-15f) return v;
  // Dividing by the squared length lets the normal have another length: (1,2,3) with normal
  // (0,2,0) gives (1,0,3).
  return v - planeNormal * (glm::dot(v, planeNormal) / sq);
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
vec3 Lerp(vec3 a, vec3 b, float t) { return a + (b - a) * Clamp01(t); }

bool CanLookRotation(vec3 forward, vec3 up) {
  vec3 f = Normalize(forward);
  if (f == Vec3::Zero) return false;
  // The cross product of unit vectors is the sine of their angle, so this refuses a parallel,
  // opposite or zero up.
  return Magnitude(glm::cross(Normalize(up), f)) > 1e-5f;
}

quat LookRotation(vec3 forward, vec3 up, quat fallback) {
  if (!CanLookRotation(forward, up)) return fallback;
  vec3 f = Normalize(forward);
  vec3 r = Normalize(glm::cross(up, f));
  // f and r are already perpendicular unit vectors, so u is the given up tilted square to forward.
  vec3 u = glm::cross(f, r);
  return Normalize(glm::quat_cast(mat3(r, u, f)));
}

quat AngleAxis(float degrees, vec3 axis) {
  vec3 a = Normalize(axis);
  if (a == Vec3::Zero) return QuatIdentity;
  return glm::angleAxis(degrees * Deg2Rad, a);
}

quat FromToRotation(vec3 from, vec3 to) {
  vec3 f = Normalize(from), t = Normalize(to);
  if (f == Vec3::Zero || t == Vec3::Zero) return QuatIdentity;
  float d = std::clamp(glm::dot(f, t), -1.0f, 1.0f);
  if (d > 1.0f - 1e-7f) return QuatIdentity;
  if (d < -1.0f + 1e-7f) {
    // Opposite: any axis perpendicular to `from` serves.
    vec3 axis = glm::cross(Vec3::Right, f);
    if (Magnitude(axis) < 1e-5f) axis = glm::cross(Vec3::Up, f);
    return AngleAxis(180.0f, axis);
  }
  vec3 c = glm::cross(f, t);
  // 1 + cos and sin of the angle stand in the ratio of the half angle's cos and sin, so
  // normalizing gives the rotation without trigonometry. For 90 degrees this is (1, axis) /
  // sqrt(2). Near 180 degrees both parts vanish, hence the branch above.
  return Normalize(quat(1.0f + d, c.x, c.y, c.z));
}

quat Slerp(quat a, quat b, float t) {
  t = Clamp01(t);
  a = Normalize(a);
  b = Normalize(b);
  float d = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
  // b and -b are the same rotation; flipping the sign picks the shorter arc.
  if (d < 0) {
    b = -b;
    d = -d;
  }
  // Close rotations blend linearly, since the division by sin(theta) below would approach 0 / 0.
  if (d > 0.9995f)
    return Normalize(quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t));
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Normalize(quat(a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb));
}

vec3 Slerp(vec3 a, vec3 b, float t) {
  t = Clamp01(t);
  float la = Magnitude(a), lb = Magnitude(b);
  if (la < 1e-5f || lb < 1e-5f) return Lerp(a, b, t);
  vec3 da = a / la, db = b / lb;
  float d = std::clamp(glm::dot(da, db), -1.0f, 1.0f);
  float length = la + (lb - la) * t;
  if (d > 1.0f - 1e-6f) return Normalize(Lerp(da, db, t)) * length;
  vec3 axis = glm::cross(da, db);
  // Opposite directions have no cross product; Right takes over when da itself lies along Up.
  if (Magnitude(axis) < 1e-6f) {
    axis = glm::cross(Vec3::Up, da);
    if (Magnitude(axis) < 1e-6f) axis = glm::cross(Vec3::Right, da);
  }
  float angle = std::acos(d) * t;
  return glm::angleAxis(angle, Normalize(axis)) * da * length;
}

float Angle(quat a, quat b) {
  float d = std::min(std::abs(glm::dot(Normalize(a), Normalize(b))), 1.0f);
  // A quaternion holds half the angle, hence the doubling; differences under about 0.16 degrees
  // read as 0.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Rad2Deg;
}

quat Euler(vec3 degrees) {
  quat qx = glm::angleAxis(degrees.x * Deg2Rad, Vec3::Right);
  quat qy = glm::angleAxis(degrees.y * Deg2Rad, Vec3::Up);
  quat qz = glm::angleAxis(degrees.z * Deg2Rad, Vec3::Forward);
  return Normalize(qy * qx * qz);
}

namespace {
float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360, which must become 0.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}
}  // namespace

vec3 EulerAngles(quat q) {
  mat3 m = glm::mat3_cast(Normalize(q));  // m[column][row]; R = Ry * Rx * Rz
  float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx), y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // With x at +-90 degrees, y and z turn about the same line, so z is set to 0 and y carries
    // both: Euler(90, 30, 10) reads back as about (90, 20, 0).
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return vec3(Wrap360(x * Rad2Deg), Wrap360(y * Rad2Deg), Wrap360(z * Rad2Deg));
}

}  // namespace kestrin
