#pragma once
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: following the disc on a drive or an approach.
// Anchor only: the pivot copies the anchor's rotation.
class FlightCameraPreset : public CoreCameraPreset {
 public:
  explicit FlightCameraPreset(CameraPose anchor) {
    Anchor = anchor;
    Distance = 1;
    Height = 0;
    Offset = 0;
    Tilt = 0.2f;
    FixedVertical = false;
    FixedPosition = false;
    FixedRotation = true;
    SlerpPosition = true;
    SlerpRotation = true;
    SlerpPositionSpeed = 4;
    SlerpRotationSpeed = 3;
    CheckGroundCollisions = true;
  }
};

}  // namespace kestrin
