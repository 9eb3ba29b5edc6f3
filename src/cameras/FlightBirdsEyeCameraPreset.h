#pragma once
#include "cameras/CameraPresetTable.h"
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: on the disc, eased slowly.
// The pivot turns towards the target, and the camera aims at it.
class FlightBirdsEyeCameraPreset : public CoreCameraPreset {
 public:
  explicit FlightBirdsEyeCameraPreset(CameraPose anchor, CameraPose target) : CoreCameraPreset(anchor, target, target) {
    SetView(CameraPresetTable::Get().View("FlightBirdsEyeCameraPreset"));
  }
};

}  // namespace kestrin
