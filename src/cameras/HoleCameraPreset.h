#pragma once
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: the play menu's hole preview.
// The pivot turns towards the target; the camera aims at the look pose.
class HoleCameraPreset : public CoreCameraPreset {
 public:
  explicit HoleCameraPreset(CameraPose anchor, CameraPose target, CameraPose look) {
    Anchor = anchor;
    Target = target;
    LookTarget = look;
    Distance = 4.6f;
    Height = 1.4f;
    Offset = 1;
    Tilt = -4;
    FixedVertical = false;
    FixedPosition = false;
    FixedRotation = false;
    SlerpPosition = true;
    SlerpRotation = true;
    SlerpPositionSpeed = 1;
    SlerpRotationSpeed = 2;
    CheckGroundCollisions = false;
  }
};

}  // namespace kestrin
