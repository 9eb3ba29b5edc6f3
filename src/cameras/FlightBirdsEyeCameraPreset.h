#pragma once
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: on the disc, eased slowly.
// The pivot turns towards the target, and the camera aims at it.
class FlightBirdsEyeCameraPreset : public CoreCameraPreset {
 public:
  explicit FlightBirdsEyeCameraPreset(CameraPose anchor, CameraPose target) : CoreCameraPreset(anchor, target, target) {
    SetView(0, 0, 0, 0, false, false, false, true, false, 0.1f, 10, true);
  }
};

}  // namespace kestrin
