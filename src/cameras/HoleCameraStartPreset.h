#pragma once
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: the play menu's hole preview, first snap.
// The pivot turns towards the target; the camera aims at the look pose.
class HoleCameraStartPreset : public CoreCameraPreset {
 public:
  explicit HoleCameraStartPreset(CameraPose anchor, CameraPose target, CameraPose look) {
    Anchor = anchor;
    Target = target;
    LookTarget = look;
    Distance = 1.75f;
    Height = 0.75f;
    Offset = 0.2f;
    Tilt = 1;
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
