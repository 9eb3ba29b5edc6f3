#pragma once
#include "cameras/CameraPresetTable.h"
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: following the disc on a drive or an approach.
// Anchor only: the pivot copies the anchor's rotation.
class FlightCameraPreset : public CoreCameraPreset {
 public:
  explicit FlightCameraPreset(CameraPose anchor) : CoreCameraPreset(anchor, nullptr, nullptr) {
    SetView(CameraPresetTable::Get().View("FlightCameraPreset"));
  }
};

}  // namespace kestrin
