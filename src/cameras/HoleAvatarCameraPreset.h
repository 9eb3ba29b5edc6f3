#pragma once
#include "cameras/CameraPresetTable.h"
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: watching the opponent's avatar.
// Anchor only: the pivot copies the anchor's rotation.
class HoleAvatarCameraPreset : public CoreCameraPreset {
 public:
  explicit HoleAvatarCameraPreset(CameraPose anchor) : CoreCameraPreset(anchor, nullptr, nullptr) {
    SetView(CameraPresetTable::Get().View("HoleAvatarCameraPreset"));
  }
};

}  // namespace kestrin
