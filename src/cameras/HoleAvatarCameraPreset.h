#pragma once
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: watching the opponent's avatar.
// Anchor only: the pivot copies the anchor's rotation.
class HoleAvatarCameraPreset : public CoreCameraPreset {
 public:
  explicit HoleAvatarCameraPreset(CameraPose anchor) : CoreCameraPreset(anchor, nullptr, nullptr) {
    SetView(8, 4, 0, 2.25f, false, false, true, false, true, 12, 12, false);
  }
};

}  // namespace kestrin
