#pragma once
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: the play menu's basket view.
// The pivot sits on the anchor and turns towards the target.
class PlayMenuBasketCameraPreset : public CoreCameraPreset {
 public:
  explicit PlayMenuBasketCameraPreset(CameraPose anchor, CameraPose target) {
    Anchor = anchor;
    Target = target;
    Distance = 6;
    Height = 4;
    Offset = -4;
    Tilt = 3.5f;
    FixedVertical = false;
    FixedPosition = false;
    FixedRotation = false;
    SlerpPosition = true;
    SlerpRotation = true;
    SlerpPositionSpeed = 1;
    SlerpRotationSpeed = 1;
    CheckGroundCollisions = true;
  }
};

}  // namespace kestrin
