/*
 * Stores each pose relative to the parent and works out world values on demand by walking up the
 * parent chain, so a parent's move shows in its children at once. The world setters go the other
 * way, turning a world value into a local one through the parent's inverse. SetParent keeps both
 * sides of the parent-child link in step.
 */
#include "platform/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/SceneObject.h"

namespace kestrin {

mat4 Transform::LocalToWorld() const {
  mat4 local =
      glm::translate(mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) * glm::scale(mat4(1.0f), localScale);
  // Scale acts on a point first, then rotation, then translation, then the parent's matrix.
  return parent ? parent->LocalToWorld() * local : local;
}

vec3 Transform::Position() const { return parent ? parent->TransformPoint(localPosition) : localPosition; }

quat Transform::Rotation() const { return parent ? Normalize(parent->Rotation() * localRotation) : localRotation; }

vec3 Transform::LossyScale() const { return parent ? parent->LossyScale() * localScale : localScale; }

void Transform::SetPosition(vec3 world) { localPosition = parent ? parent->InverseTransformPoint(world) : world; }

void Transform::SetRotation(quat world) {
  localRotation = parent ? Normalize(glm::inverse(parent->Rotation()) * world) : Normalize(world);
}

void Transform::SetForward(vec3 f) { SetRotation(LookRotation(f, Vec3::Up, Rotation())); }

vec3 Transform::TransformPoint(vec3 p) const { return vec3(LocalToWorld() * vec4(p, 1.0f)); }

vec3 Transform::InverseTransformPoint(vec3 p) const { return vec3(glm::inverse(LocalToWorld()) * vec4(p, 1.0f)); }

void Transform::Translate(vec3 d, Space space) {
  SetPosition(Position() + (space == Space::Self ? TransformDirection(d) : d));
}

void Transform::Rotate(vec3 eulerDegrees, Space space) {
  quat q = Euler(eulerDegrees);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self)
    localRotation = Normalize(localRotation * q);
  else
    SetRotation(q * Rotation());
}

void Transform::Rotate(vec3 axis, float degrees, Space space) {
  quat q = AngleAxis(degrees, axis);
  if (space == Space::Self)
    localRotation = Normalize(localRotation * q);
  else
    SetRotation(q * Rotation());
}

void Transform::RotateAround(vec3 point, vec3 axis, float degrees) {
  quat q = AngleAxis(degrees, axis);
  SetPosition(point + q * (Position() - point));
  SetRotation(q * Rotation());
}

void Transform::LookAt(vec3 target, vec3 worldUp) {
  SetRotation(LookRotation(target - Position(), worldUp, Rotation()));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  // A parent from this transform's own subtree would close a loop, and the upward walks would
  // never end.
  if (newParent == parent || newParent == this || (newParent && newParent->IsChildOf(this))) return;
  // World values must be read before the link changes, as they depend on the old parent.
  vec3 p = Position();
  quat r = Rotation();
  vec3 s = LossyScale();
  bool wasActive = owner.ActiveInHierarchy();
  if (parent) std::erase(parent->children, this);
  parent = newParent;
  if (parent) parent->children.push_back(this);
  if (worldPositionStays) {
    SetPosition(p);
    SetRotation(r);
    vec3 ps = parent ? parent->LossyScale() : Vec3::One;
    // World scale 6 under a parent scale of 2 gives local 3; an axis where the parent's scale is 0
    // takes the world scale undivided.
    localScale = vec3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y, ps.z != 0 ? s.z / ps.z : s.z);
  }
  owner.HierarchyActivationChanged(wasActive);
}

Transform* Transform::Find(const std::string& childName) const {
  for (Transform* c : children)
    if (c->owner.Name == childName) return c;
  return nullptr;
}

bool Transform::IsChildOf(const Transform* other) const {
  // The walk starts at this transform, so it counts as a child of itself.
  for (const Transform* t = this; t; t = t->parent)
    if (t == other) return true;
  return false;
}

}  // namespace kestrin
