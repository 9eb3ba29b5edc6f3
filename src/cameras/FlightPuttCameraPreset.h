#pragma once
#include "cameras/CameraPresetTable.h"
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: following the disc on a putt.
// Anchor only: the pivot copies the anchor's rotation.
class FlightPuttCameraPreset : public CoreCameraPreset {
 public:
  explicit FlightPuttCameraPreset(CameraPose anchor) : CoreCameraPreset(anchor, nullptr, nullptr) {
    SetView(CameraPresetTable::Get().View("FlightPuttCameraPreset"));
  }
};

}  // namespace kestrin
