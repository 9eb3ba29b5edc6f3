#pragma once
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: following the disc on a drive or an approach.
// Anchor only: the pivot copies the anchor's rotation.
class FlightCameraPreset : public CoreCameraPreset {
 public:
  explicit FlightCameraPreset(CameraPose anchor) : CoreCameraPreset(anchor, nullptr, nullptr) {
    SetView(1, 0, 0, 0.2f, false, false, true, true, true, 4, 3, true);
  }
};

}  // namespace kestrin
