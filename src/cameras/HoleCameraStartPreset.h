#pragma once
#include "cameras/CameraPresetTable.h"
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: the play menu's hole preview, first snap.
// The pivot turns towards the target; the camera aims at the look pose.
class HoleCameraStartPreset : public CoreCameraPreset {
 public:
  explicit HoleCameraStartPreset(CameraPose anchor, CameraPose target, CameraPose look)
      : CoreCameraPreset(anchor, target, look) {
    SetView(CameraPresetTable::Get().View("HoleCameraStartPreset"));
  }
};

}  // namespace kestrin
