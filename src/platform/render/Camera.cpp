/*
 * Picks the camera that draws and converts between world, eye, clip and viewport space. The pose
 * comes from the object's transform, and the projection and both viewport conversions share
 * VerticalFieldOfView, so picking and labels match the drawn picture.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/SceneObject.h"
#include "platform/World.h"

namespace kestrin {

Camera* Camera::Main() {
  Camera* best = nullptr;
  // The strict comparison keeps the earlier camera when depths are equal.
  for (Camera* c : World::Get().FindObjectsOfType<Camera>())
    if (c->IsActiveAndEnabled() && (!best || c->Depth > best->Depth)) best = c;
  return best;
}

mat4 Camera::WorldToCameraMatrix() const {
  const Transform& t = GetTransform();
  mat4 pose = glm::mat4_cast(t.Rotation());
  pose[3] = vec4(t.Position(), 1);
  return glm::inverse(pose);
}

mat4 Camera::ViewMatrix() const {
  // The single hand-over from the game's left-handed frame to OpenGL's right-handed one.
  mat4 flipZ(1);
  flipZ[2][2] = -1;
  return flipZ * WorldToCameraMatrix();
}

float Camera::VerticalFieldOfView(float aspect) const {
  // Written as a negation so that NaN is replaced too.
  if (!(aspect > 0)) aspect = 1;
  if (!(MinHorizontalFieldOfView > 0)) return FieldOfView;
  // With a minimum of 60 degrees and aspect 0.5, tan(30) / 0.5 = 1.155, which gives a vertical
  // angle of about 98 degrees.
  const float wanted = 2 * std::atan(std::tan(std::min(MinHorizontalFieldOfView, 170.0f) * Deg2Rad / 2) / aspect);
  return std::max(FieldOfView, std::min(wanted / Deg2Rad, 150.0f));
}

mat4 Camera::ProjectionMatrix(float aspect) const {
  if (!(aspect > 0)) aspect = 1;
  float nearPlane = NearClipPlane > 1e-4f ? NearClipPlane : 1e-4f;
  float farPlane = FarClipPlane > nearPlane * 1.001f ? FarClipPlane : nearPlane * 1.001f + 1;
  return glm::perspective(VerticalFieldOfView(aspect) * Deg2Rad, aspect, nearPlane, farPlane);
}

vec3 Camera::WorldToViewportPoint(vec3 world, float aspect) const {
  vec4 eye = ViewMatrix() * vec4(world, 1);
  vec4 clip = ProjectionMatrix(aspect) * eye;
  float depth = -eye.z;
  // A point in the camera's own plane has w near 0 and no projection; the viewport centre stands
  // in.
  if (std::abs(clip.w) < 1e-8f) return {0.5f, 0.5f, depth};
  return {clip.x / clip.w * 0.5f + 0.5f, clip.y / clip.w * 0.5f + 0.5f, depth};
}

Ray Camera::ViewportPointToRay(vec2 viewport, float aspect) const {
  if (!(aspect > 0)) aspect = 1;
  float h = std::tan(VerticalFieldOfView(aspect) * Deg2Rad * 0.5f);
  // The viewport centre gives (0, 0, 1), straight ahead.
  vec3 local((viewport.x * 2 - 1) * h * aspect, (viewport.y * 2 - 1) * h, 1);
  const Transform& t = GetTransform();
  return {t.Position(), Normalize(t.Rotation() * local)};
}

}  // namespace kestrin
