#pragma once
#include "cameras/CameraPresetTable.h"
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: after the throw: disc towards basket.
// The pivot turns towards the target; the camera aims at the look pose.
class PostThrowCameraPreset : public CoreCameraPreset {
 public:
  explicit PostThrowCameraPreset(CameraPose anchor, CameraPose target, CameraPose look)
      : CoreCameraPreset(anchor, target, look) {
    SetView(CameraPresetTable::Get().View("PostThrowCameraPreset"));
  }
};

}  // namespace kestrin
