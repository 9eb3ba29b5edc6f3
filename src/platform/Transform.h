#pragma once
#include <string>
#include <vector>

#include "platform/Math.h"

namespace kestrin {

class SceneObject;

enum class Space { Self, World };

// Pose of a scene object: local position, rotation and scale under an optional parent.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner(owner) {}

  SceneObject& Object() const { return owner; }

  vec3 LocalPosition() const { return localPosition; }
  quat LocalRotation() const { return localRotation; }
  vec3 LocalScale() const { return localScale; }
  void SetLocalPosition(vec3 p) { localPosition = p; }
  void SetLocalRotation(quat q) { localRotation = Normalize(q); }
  void SetLocalScale(vec3 s) { localScale = s; }
  vec3 LocalEulerAngles() const { return kestrin::EulerAngles(localRotation); }
  void SetLocalEulerAngles(vec3 e) { localRotation = Euler(e); }

  vec3 Position() const;
  quat Rotation() const;
  vec3 LossyScale() const;
  void SetPosition(vec3 world);
  void SetRotation(quat world);
  void SetPositionAndRotation(vec3 p, quat q) {
    SetPosition(p);
    SetRotation(q);
  }
  vec3 EulerAngles() const { return kestrin::EulerAngles(Rotation()); }
  void SetEulerAngles(vec3 e) { SetRotation(Euler(e)); }

  vec3 Forward() const { return Rotation() * Vec3::Forward; }
  vec3 Up() const { return Rotation() * Vec3::Up; }
  vec3 Right() const { return Rotation() * Vec3::Right; }
  // Turns the object so that its forward is `f` (up stays world up where it can).
  void SetForward(vec3 f);

  vec3 TransformDirection(vec3 d) const { return Rotation() * d; }
  vec3 InverseTransformDirection(vec3 d) const { return glm::inverse(Rotation()) * d; }
  vec3 TransformPoint(vec3 p) const;
  vec3 InverseTransformPoint(vec3 p) const;
  mat4 LocalToWorld() const;

  void Translate(vec3 d, Space space = Space::Self);
  // Euler angles applied in the own frame (post-multiplied) or about world axes.
  void Rotate(vec3 eulerDegrees, Space space = Space::Self);
  void Rotate(vec3 axis, float degrees, Space space = Space::Self);
  void RotateAround(vec3 point, vec3 axis, float degrees);
  // Faces `target`; a target at the own position, or straight above, keeps the rotation.
  void LookAt(vec3 target, vec3 worldUp = Vec3::Up);

  Transform* Parent() const { return parent; }
  // Keeps the world pose unless worldPositionStays is false.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  const std::vector<Transform*>& Children() const { return children; }
  int ChildCount() const { return static_cast<int>(children.size()); }
  Transform* Find(const std::string& childName) const;
  bool IsChildOf(const Transform* other) const;

 private:
  friend class SceneObject;
  friend class World;
  SceneObject& owner;
  vec3 localPosition{0, 0, 0};
  quat localRotation = QuatIdentity;
  vec3 localScale{1, 1, 1};
  Transform* parent = nullptr;
  std::vector<Transform*> children;
};

}  // namespace kestrin
