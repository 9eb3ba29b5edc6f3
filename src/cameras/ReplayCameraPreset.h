#pragma once
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: the replay, following the replay disc.
// The pivot turns towards the target; the look pose is taken but the camera aims at the
// pivot, so the replay disc stays in the middle of the view.
class ReplayCameraPreset : public CoreCameraPreset {
 public:
  explicit ReplayCameraPreset(CameraPose anchor, CameraPose target, [[maybe_unused]] CameraPose look)
      : CoreCameraPreset(anchor, target, nullptr) {
    SetView(5, 0.2f, 0, 0, true, false, false, true, true, 4, 3, true);
  }
};

}  // namespace kestrin
