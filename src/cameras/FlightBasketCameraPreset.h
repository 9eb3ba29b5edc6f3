#pragma once
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: from the basket, watching the disc.
// The pivot turns towards the target, and the camera aims at it.
class FlightBasketCameraPreset : public CoreCameraPreset {
 public:
  explicit FlightBasketCameraPreset(CameraPose anchor, CameraPose target) {
    Anchor = anchor;
    Target = target;
    LookTarget = target;
    Distance = 6;
    Height = 4;
    Offset = -2;
    Tilt = 0;
    FixedVertical = false;
    FixedPosition = false;
    FixedRotation = false;
    SlerpPosition = true;
    SlerpRotation = true;
    SlerpPositionSpeed = 0.5f;
    SlerpRotationSpeed = 2;
    CheckGroundCollisions = true;
  }
};

}  // namespace kestrin
