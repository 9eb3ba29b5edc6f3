#pragma once
#include "cameras/CameraPresetTable.h"
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: hole start: from the tee's focus towards the basket's.
// The pivot sits on the anchor and turns towards the target.
class TeeCameraStartPreset : public CoreCameraPreset {
 public:
  explicit TeeCameraStartPreset(CameraPose anchor, CameraPose target) : CoreCameraPreset(anchor, target, nullptr) {
    SetView(CameraPresetTable::Get().View("TeeCameraStartPreset"));
  }
};

}  // namespace kestrin
