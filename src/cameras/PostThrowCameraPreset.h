#pragma once
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: after the throw: disc towards basket.
// The pivot turns towards the target; the camera aims at the look pose.
class PostThrowCameraPreset : public CoreCameraPreset {
 public:
  explicit PostThrowCameraPreset(CameraPose anchor, CameraPose target, CameraPose look)
      : CoreCameraPreset(anchor, target, look) {
    SetView(10, 4, 3, 0, false, false, false, true, true, 2, 2, true);
  }
};

}  // namespace kestrin
