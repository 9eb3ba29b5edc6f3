#pragma once
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: after the disc's first hit: disc towards basket.
// The pivot sits on the anchor and turns towards the target.
class FlightHitCameraPreset : public CoreCameraPreset {
 public:
  explicit FlightHitCameraPreset(CameraPose anchor, CameraPose target) : CoreCameraPreset(anchor, target, nullptr) {
    SetView(6, 3, 0, 0, true, false, false, true, true, 2, 3, true);
  }
};

}  // namespace kestrin
