#include "cameras/CoreCameraAnchor.h"

#include <cmath>

#include "platform/Transform.h"

namespace kestrin {

void CoreCameraAnchor::Awake() {
  if (!LocalTransform) LocalTransform = &GetTransform();
}

void CoreCameraAnchor::AnchorToTarget() {
  Transform* anchor = Anchor.Get();
  if (!anchor) return;
  Transform& pivot = LocalTransform ? *LocalTransform : GetTransform();
  pivot.SetPosition(anchor->Position());
  if (FixedRotation) {
    quat r = anchor->Rotation();
    if (FixedVertical) {
      // An anchor turned (nearly) upside down has no turn about the vertical to copy: what is
      // left of its quaternion is rounding noise.
      if (!IsFinite(r) || std::hypot(r.w, r.y) < 1e-4f) return;
      r = quat(r.w, 0, r.y, 0);
    }
    if (CanNormalize(r)) pivot.SetRotation(Normalize(r));
  } else if (Transform* target = Target.Get()) {
    pivot.SetRotation(LookRotation(target->Position() - pivot.Position(), Vec3::Up, pivot.Rotation()));
  }
}

}  // namespace kestrin
