#pragma once
#include "cameras/CameraPresetTable.h"
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: the play menu's basket view.
// The pivot sits on the anchor and turns towards the target.
class PlayMenuBasketCameraPreset : public CoreCameraPreset {
 public:
  explicit PlayMenuBasketCameraPreset(CameraPose anchor, CameraPose target)
      : CoreCameraPreset(anchor, target, nullptr) {
    SetView(CameraPresetTable::Get().View("PlayMenuBasketCameraPreset"));
  }
};

}  // namespace kestrin
