#pragma once
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: behind the thrower before a throw.
// Anchor only: the pivot copies the anchor's rotation.
class PreThrowCameraPreset : public CoreCameraPreset {
 public:
  explicit PreThrowCameraPreset(CameraPose anchor) {
    Anchor = anchor;
    Distance = 1;
    Height = 0.2f;
    Offset = 0;
    Tilt = 0.16f;
    FixedVertical = false;
    FixedPosition = false;
    FixedRotation = true;
    SlerpPosition = false;
    SlerpRotation = true;
    SlerpPositionSpeed = 12;
    SlerpRotationSpeed = 12;
    CheckGroundCollisions = false;
  }
};

}  // namespace kestrin
