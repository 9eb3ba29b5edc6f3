#pragma once
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: following the disc on a putt.
// Anchor only: the pivot copies the anchor's rotation.
class FlightPuttCameraPreset : public CoreCameraPreset {
 public:
  explicit FlightPuttCameraPreset(CameraPose anchor) {
    Anchor = anchor;
    Distance = 1;
    Height = 0;
    Offset = 0;
    Tilt = -2;
    FixedVertical = false;
    FixedPosition = false;
    FixedRotation = true;
    SlerpPosition = true;
    SlerpRotation = true;
    SlerpPositionSpeed = 0.5f;
    SlerpRotationSpeed = 0.5f;
    CheckGroundCollisions = true;
  }
};

}  // namespace kestrin
