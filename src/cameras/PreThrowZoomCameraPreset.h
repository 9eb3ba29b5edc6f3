#pragma once
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: along the predicted path, on the step marker.
// The pivot turns towards the target; the camera aims at the look pose.
class PreThrowZoomCameraPreset : public CoreCameraPreset {
 public:
  explicit PreThrowZoomCameraPreset(CameraPose anchor, CameraPose target, CameraPose look) {
    Anchor = anchor;
    Target = target;
    LookTarget = look;
    Distance = 4;
    Height = 1;
    Offset = 0;
    Tilt = -20;
    FixedVertical = false;
    FixedPosition = false;
    FixedRotation = true;
    SlerpPosition = true;
    SlerpRotation = true;
    SlerpPositionSpeed = 3;
    SlerpRotationSpeed = 3;
    CheckGroundCollisions = true;
  }
};

}  // namespace kestrin
