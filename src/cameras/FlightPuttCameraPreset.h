#pragma once
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: following the disc on a putt.
// Anchor only: the pivot copies the anchor's rotation.
class FlightPuttCameraPreset : public CoreCameraPreset {
 public:
  explicit FlightPuttCameraPreset(CameraPose anchor) : CoreCameraPreset(anchor, nullptr, nullptr) {
    SetView(1, 0, 0, -2, false, false, true, true, true, 0.5f, 0.5f, true);
  }
};

}  // namespace kestrin
