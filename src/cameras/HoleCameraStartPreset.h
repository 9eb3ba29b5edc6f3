#pragma once
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: the play menu's hole preview, first snap.
// The pivot turns towards the target; the camera aims at the look pose.
class HoleCameraStartPreset : public CoreCameraPreset {
 public:
  explicit HoleCameraStartPreset(CameraPose anchor, CameraPose target, CameraPose look)
      : CoreCameraPreset(anchor, target, look) {
    SetView(1.75f, 0.75f, 0.2f, 1, false, false, false, true, true, 1, 2, true);
  }
};

}  // namespace kestrin
