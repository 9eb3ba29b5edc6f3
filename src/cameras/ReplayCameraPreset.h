#pragma once
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: the replay, following the replay disc.
// The pivot turns towards the target; the look pose is taken but the camera aims at the
// pivot, so the replay disc stays in the middle of the view.
class ReplayCameraPreset : public CoreCameraPreset {
 public:
  explicit ReplayCameraPreset(CameraPose anchor, CameraPose target, [[maybe_unused]] CameraPose look) {
    Anchor = anchor;
    Target = target;
    Distance = 5;
    Height = 0.2f;
    Offset = 0;
    Tilt = 0;
    FixedVertical = true;
    FixedPosition = false;
    FixedRotation = false;
    SlerpPosition = true;
    SlerpRotation = true;
    SlerpPositionSpeed = 4;
    SlerpRotationSpeed = 3;
    CheckGroundCollisions = true;
  }
};

}  // namespace kestrin
