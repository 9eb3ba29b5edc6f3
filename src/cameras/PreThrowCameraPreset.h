#pragma once
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: behind the thrower before a throw.
// Anchor only: the pivot copies the anchor's rotation.
class PreThrowCameraPreset : public CoreCameraPreset {
 public:
  explicit PreThrowCameraPreset(CameraPose anchor) : CoreCameraPreset(anchor, nullptr, nullptr) {
    SetView(1, 0.2f, 0, 0.16f, false, false, true, false, true, 12, 12, false);
  }
};

}  // namespace kestrin
