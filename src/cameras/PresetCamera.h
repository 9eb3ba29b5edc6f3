#pragma once
// What the rig's camera and the hole camera share: the current view values a preset loads,
// the jump to the view (Bump) and the update after all per-frame work: place the camera
// relative to the pivot (each driver eases the position its own way), then aim it at the look
// target, or at the pivot, raised by Tilt. An aim it cannot look along keeps the rotation.
#include "cameras/CameraPose.h"
#include "platform/Component.h"
#include "platform/Math.h"

namespace kestrin {

class CoreCameraAnchor;
class CoreCameraPreset;

class PresetCamera : public Component {
 public:
  Transform* CoreCameraTransform = nullptr;  // the camera's pose; this object's when unset
  kestrin::CoreCameraAnchor* CoreCameraAnchor = nullptr;
  Transform* CoreCameraAnchorTransform = nullptr;

  float Distance = 6;
  float Height = 2;
  float Offset = 0;
  float Tilt = 2;
  CameraPose LookTarget;
  bool SlerpPosition = true;
  bool SlerpRotation = true;
  float SlerpPositionSpeed = 2;
  float SlerpRotationSpeed = 2;
  bool FixedPosition = false;
  bool CheckGroundCollisions = false;

  // Hangs the camera on a pivot (its transform becomes CoreCameraAnchorTransform).
  void SetAnchor(kestrin::CoreCameraAnchor* pivot);

  // Copies the preset into the rig; nothing moves until the next update.
  void LoadPreset(const CoreCameraPreset& preset);
  // Jumps to the view at once: one pivot and camera update without easing.
  void Bump();
  // One camera update (the pivot is not moved).
  void UpdateCamera();
  // What the camera looks at: the look target, or the pivot; false with neither.
  bool Subject(vec3& at) const;

  void Awake() override;
  void LateUpdate() override { UpdateCamera(); }

 protected:
  Transform& Pose() const;
  // Where the camera goes this update, from where it is and where the view wants it.
  virtual vec3 NextPosition(vec3 current, vec3 goal) = 0;
};

}  // namespace kestrin
