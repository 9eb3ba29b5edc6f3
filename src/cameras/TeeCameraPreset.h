#pragma once
#include "cameras/CameraPresetTable.h"
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: the tee view.
// The pivot sits on the anchor and turns towards the target.
class TeeCameraPreset : public CoreCameraPreset {
 public:
  explicit TeeCameraPreset(CameraPose anchor, CameraPose target) : CoreCameraPreset(anchor, target, nullptr) {
    SetView(CameraPresetTable::Get().View("TeeCameraPreset"));
  }
};

}  // namespace kestrin
