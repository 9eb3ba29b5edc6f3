#pragma once
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: from the basket, watching the disc.
// The pivot turns towards the target, and the camera aims at it.
class FlightBasketCameraPreset : public CoreCameraPreset {
 public:
  explicit FlightBasketCameraPreset(CameraPose anchor, CameraPose target) : CoreCameraPreset(anchor, target, target) {
    SetView(6, 4, -2, 0, false, false, false, true, true, 0.5f, 2, true);
  }
};

}  // namespace kestrin
