#pragma once
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: the play menu's basket view.
// The pivot sits on the anchor and turns towards the target.
class PlayMenuBasketCameraPreset : public CoreCameraPreset {
 public:
  explicit PlayMenuBasketCameraPreset(CameraPose anchor, CameraPose target)
      : CoreCameraPreset(anchor, target, nullptr) {
    SetView(6, 4, -4, 3.5f, false, false, false, true, true, 1, 1, true);
  }
};

}  // namespace kestrin
