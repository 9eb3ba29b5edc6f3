#pragma once
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: watching the opponent's avatar.
// Anchor only: the pivot copies the anchor's rotation.
class HoleAvatarCameraPreset : public CoreCameraPreset {
 public:
  explicit HoleAvatarCameraPreset(CameraPose anchor) {
    Anchor = anchor;
    Distance = 8;
    Height = 4;
    Offset = 0;
    Tilt = 2.25f;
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
