#pragma once
#include "cameras/CameraPresetTable.h"
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: the replay, following the replay disc.
// The pivot turns towards the target; the look pose is taken but the camera aims at the
// pivot, so the replay disc stays in the middle of the view.
class ReplayCameraPreset : public CoreCameraPreset {
 public:
  explicit ReplayCameraPreset(CameraPose anchor, CameraPose target, [[maybe_unused]] CameraPose look)
      : CoreCameraPreset(anchor, target, nullptr) {
    SetView(CameraPresetTable::Get().View("ReplayCameraPreset"));
  }
};

}  // namespace kestrin
