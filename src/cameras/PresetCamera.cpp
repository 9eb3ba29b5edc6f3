/*
 * Turns a loaded preset into a camera pose. LoadPreset splits the values between the pivot and
 * this camera, and each late update places the camera from the pivot's pose. The pivot has to move
 * first; its lower late order sees to that, and Bump runs the two steps in the same order itself.
 * SetAnchor must come before LoadPreset, or the pivot receives none of its values.
 */
#include "cameras/PresetCamera.h"

#include "cameras/CoreCameraAnchor.h"
#include "cameras/CoreCameraPreset.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace kestrin {

void PresetCamera::Awake() {
  if (!CoreCameraTransform) CoreCameraTransform = &GetTransform();
}

Transform& PresetCamera::Pose() const { return CoreCameraTransform ? *CoreCameraTransform : GetTransform(); }

void PresetCamera::SetAnchor(kestrin::CoreCameraAnchor* pivot) {
  CoreCameraAnchor = pivot;
  CoreCameraAnchorTransform =
      pivot ? (pivot->LocalTransform ? pivot->LocalTransform : &pivot->GetTransform()) : nullptr;
}

void PresetCamera::LoadPreset(const CoreCameraPreset& preset) {
  if (CoreCameraAnchor) {
    CoreCameraAnchor->Anchor = preset.Anchor;
    CoreCameraAnchor->Target = preset.Target;
    CoreCameraAnchor->FixedRotation = preset.FixedRotation;
    CoreCameraAnchor->FixedVertical = preset.FixedVertical;
  }
  Distance = preset.Distance;
  Height = preset.Height;
  Offset = preset.Offset;
  Tilt = preset.Tilt;
  LookTarget = preset.LookTarget;
  SlerpPosition = preset.SlerpPosition;
  SlerpRotation = preset.SlerpRotation;
  SlerpPositionSpeed = preset.SlerpPositionSpeed;
  SlerpRotationSpeed = preset.SlerpRotationSpeed;
  FixedPosition = preset.FixedPosition;
  CheckGroundCollisions = preset.CheckGroundCollisions;
}

void PresetCamera::Bump() {
  // Easing is off for this one update only; the saved flags go back afterwards, so later frames
  // ease as the preset asked.
  bool position = SlerpPosition, rotation = SlerpRotation;
  SlerpPosition = false;
  SlerpRotation = false;
  if (CoreCameraAnchor) CoreCameraAnchor->AnchorToTarget();
  UpdateCamera();
  SlerpPosition = position;
  SlerpRotation = rotation;
}

bool PresetCamera::Subject(vec3& at) const {
  if (Transform* look = LookTarget.Get()) {
    at = look->Position();
    return true;
  }
  if (!CoreCameraAnchorTransform) return false;
  at = CoreCameraAnchorTransform->Position();
  return true;
}

void PresetCamera::UpdateCamera() {
  Transform* pivot = CoreCameraAnchorTransform;
  if (!pivot) return;
  Transform& camera = Pose();
  if (!FixedPosition) {
    // The offset is in the pivot's own axes: with Offset 2, Height 4, Distance 12 and an unturned
    // pivot at the origin, the goal is (2, 4, -12).
    vec3 goal = pivot->Position() + pivot->Rotation() * vec3(Offset, Height, -Distance);
    vec3 p = NextPosition(camera.Position(), goal);
    // A position that is not finite is dropped, leaving the camera at its last place.
    if (IsFinite(p)) camera.SetPosition(p);
  }
  Transform* look = LookTarget.Get();
  // Measured from the position just set, so placing must come before aiming.
  vec3 aim = (look ? look->Position() : pivot->Position()) + vec3(0, Tilt, 0) - camera.Position();
  if (aim == Vec3::Zero) return;
  quat current = camera.Rotation();
  quat wanted = LookRotation(aim, Vec3::Up, current);
  quat next = SlerpRotation ? Slerp(current, wanted, Time::DeltaTime() * SlerpRotationSpeed) : wanted;
  if (IsFinite(next) && CanNormalize(next)) camera.SetRotation(next);
}

}  // namespace kestrin
