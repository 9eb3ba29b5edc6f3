#pragma once
#include "cameras/CameraPresetTable.h"
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: after the disc's first hit: disc towards basket.
// The pivot sits on the anchor and turns towards the target.
class FlightHitCameraPreset : public CoreCameraPreset {
 public:
  explicit FlightHitCameraPreset(CameraPose anchor, CameraPose target) : CoreCameraPreset(anchor, target, nullptr) {
    SetView(CameraPresetTable::Get().View("FlightHitCameraPreset"));
  }
};

}  // namespace kestrin
