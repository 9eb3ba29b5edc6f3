#pragma once
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: after the throw: disc towards basket.
// The pivot turns towards the target; the camera aims at the look pose.
class PostThrowCameraPreset : public CoreCameraPreset {
 public:
  explicit PostThrowCameraPreset(CameraPose anchor, CameraPose target, CameraPose look) {
    Anchor = anchor;
    Target = target;
    LookTarget = look;
    Distance = 10;
    Height = 4;
    Offset = 3;
    Tilt = 0;
    FixedVertical = false;
    FixedPosition = false;
    FixedRotation = false;
    SlerpPosition = true;
    SlerpRotation = true;
    SlerpPositionSpeed = 2;
    SlerpRotationSpeed = 2;
    CheckGroundCollisions = true;
  }
};

}  // namespace kestrin
