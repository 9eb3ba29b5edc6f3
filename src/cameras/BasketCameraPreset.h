#pragma once
#include "cameras/CameraPresetTable.h"
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: the basket view: from the basket's focus towards the tee's.
// The pivot sits on the anchor and turns towards the target.
class BasketCameraPreset : public CoreCameraPreset {
 public:
  explicit BasketCameraPreset(CameraPose anchor, CameraPose target) : CoreCameraPreset(anchor, target, nullptr) {
    SetView(CameraPresetTable::Get().View("BasketCameraPreset"));
  }
};

}  // namespace kestrin
