#pragma once
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: the play menu's hole preview.
// The pivot turns towards the target; the camera aims at the look pose.
class HoleCameraPreset : public CoreCameraPreset {
 public:
  explicit HoleCameraPreset(CameraPose anchor, CameraPose target, CameraPose look)
      : CoreCameraPreset(anchor, target, look) {
    SetView(4.6f, 1.4f, 1, -4, false, false, false, true, true, 1, 2, false);
  }
};

}  // namespace kestrin
