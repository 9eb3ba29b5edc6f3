#pragma once
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: the replay on the disc.
// The pivot turns towards the target, and the camera aims at it.
class ReplayBirdsEyeCameraPreset : public CoreCameraPreset {
 public:
  explicit ReplayBirdsEyeCameraPreset(CameraPose anchor, CameraPose target) {
    Anchor = anchor;
    Target = target;
    LookTarget = target;
    Distance = 0;
    Height = 0;
    Offset = 0;
    Tilt = 0;
    FixedVertical = false;
    FixedPosition = false;
    FixedRotation = false;
    SlerpPosition = true;
    SlerpRotation = false;
    SlerpPositionSpeed = 0.1f;
    SlerpRotationSpeed = 10;
    CheckGroundCollisions = true;
  }
};

}  // namespace kestrin
