#pragma once
#include "cameras/CameraPresetTable.h"
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: from the basket, watching the disc.
// The pivot turns towards the target, and the camera aims at it.
class FlightBasketCameraPreset : public CoreCameraPreset {
 public:
  explicit FlightBasketCameraPreset(CameraPose anchor, CameraPose target) : CoreCameraPreset(anchor, target, target) {
    SetView(CameraPresetTable::Get().View("FlightBasketCameraPreset"));
  }
};

}  // namespace kestrin
