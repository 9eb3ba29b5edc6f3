#pragma once
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: the basket view: from the basket's focus towards the tee's.
// The pivot sits on the anchor and turns towards the target.
class BasketCameraPreset : public CoreCameraPreset {
 public:
  explicit BasketCameraPreset(CameraPose anchor, CameraPose target) {
    Anchor = anchor;
    Target = target;
    Distance = 6;
    Height = 4;
    Offset = -4;
    Tilt = 3.5f;
    FixedVertical = false;
    FixedPosition = false;
    FixedRotation = false;
    SlerpPosition = true;
    SlerpRotation = false;
    SlerpPositionSpeed = 0.9f;
    SlerpRotationSpeed = 1;
    CheckGroundCollisions = true;
  }
};

}  // namespace kestrin
