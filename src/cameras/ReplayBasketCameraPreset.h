#pragma once
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: the replay from the basket.
// The pivot turns towards the target, and the camera aims at it.
class ReplayBasketCameraPreset : public CoreCameraPreset {
 public:
  explicit ReplayBasketCameraPreset(CameraPose anchor, CameraPose target) {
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
