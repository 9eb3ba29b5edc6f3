#pragma once
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: after the disc's first hit: disc towards basket.
// The pivot sits on the anchor and turns towards the target.
class FlightHitCameraPreset : public CoreCameraPreset {
 public:
  explicit FlightHitCameraPreset(CameraPose anchor, CameraPose target) {
    Anchor = anchor;
    Target = target;
    Distance = 6;
    Height = 3;
    Offset = 0;
    Tilt = 0;
    FixedVertical = true;
    FixedPosition = false;
    FixedRotation = false;
    SlerpPosition = true;
    SlerpRotation = true;
    SlerpPositionSpeed = 2;
    SlerpRotationSpeed = 3;
    CheckGroundCollisions = true;
  }
};

}  // namespace kestrin
