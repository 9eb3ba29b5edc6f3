#pragma once
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: hole start: from the tee's focus towards the basket's.
// The pivot sits on the anchor and turns towards the target.
class TeeCameraStartPreset : public CoreCameraPreset {
 public:
  explicit TeeCameraStartPreset(CameraPose anchor, CameraPose target) {
    Anchor = anchor;
    Target = target;
    Distance = 20;
    Height = 10;
    Offset = -10;
    Tilt = 6;
    FixedVertical = false;
    FixedPosition = false;
    FixedRotation = false;
    SlerpPosition = true;
    SlerpRotation = true;
    SlerpPositionSpeed = 1;
    SlerpRotationSpeed = 2;
    CheckGroundCollisions = true;
  }
};

}  // namespace kestrin
