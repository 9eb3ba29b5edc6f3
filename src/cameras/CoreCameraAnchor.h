#pragma once
// The rig's invisible pivot. After all per-frame work, and before any camera that hangs on it,
// it moves onto its anchor and either copies the anchor's rotation (whole, or only its turn
// about the vertical) or turns to look at its target. A direction it cannot look along (zero,
// or straight up or down) and a rotation that cannot be normalised keep the last rotation.
#include "cameras/CameraPose.h"
#include "platform/Component.h"

namespace kestrin {

class CoreCameraAnchor : public Component {
 public:
  // The pivot moves before every camera in the late pass.
  static constexpr int LateOrder = -100;

  Transform* LocalTransform = nullptr;  // the pivot's own pose; this object's when unset
  CameraPose Anchor;
  CameraPose Target;
  bool FixedRotation = true;
  bool FixedVertical = true;

  void Awake() override;
  void LateUpdate() override { AnchorToTarget(); }
  int LateUpdateOrder() const override { return LateOrder; }

  // One pivot update; does nothing without an anchor.
  void AnchorToTarget();
};

}  // namespace kestrin
