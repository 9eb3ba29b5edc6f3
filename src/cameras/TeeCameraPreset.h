#pragma once
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: the tee view.
// The pivot sits on the anchor and turns towards the target.
class TeeCameraPreset : public CoreCameraPreset {
 public:
  explicit TeeCameraPreset(CameraPose anchor, CameraPose target) : CoreCameraPreset(anchor, target, nullptr) {
    SetView(12, 4, 2, 4, false, false, false, true, true, 1, 2, true);
  }
};

}  // namespace kestrin
