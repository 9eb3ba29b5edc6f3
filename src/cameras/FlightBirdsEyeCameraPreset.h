#pragma once
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: on the disc, eased slowly.
// The pivot turns towards the target, and the camera aims at it.
class FlightBirdsEyeCameraPreset : public CoreCameraPreset {
 public:
  explicit FlightBirdsEyeCameraPreset(CameraPose anchor, CameraPose target) {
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
