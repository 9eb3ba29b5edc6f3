#pragma once
#include "cameras/CameraPresetTable.h"
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: the play menu's hole preview.
// The pivot turns towards the target; the camera aims at the look pose.
class HoleCameraPreset : public CoreCameraPreset {
 public:
  explicit HoleCameraPreset(CameraPose anchor, CameraPose target, CameraPose look)
      : CoreCameraPreset(anchor, target, look) {
    SetView(CameraPresetTable::Get().View("HoleCameraPreset"));
  }
};

}  // namespace kestrin
