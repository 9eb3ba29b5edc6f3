#pragma once
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: the tee view.
// The pivot sits on the anchor and turns towards the target.
class TeeCameraPreset : public CoreCameraPreset {
 public:
  explicit TeeCameraPreset(CameraPose anchor, CameraPose target) {
    Anchor = anchor;
    Target = target;
    Distance = 12;
    Height = 4;
    Offset = 2;
    Tilt = 4;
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
