#pragma once
#include "cameras/CameraPresetTable.h"
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: behind the thrower before a throw.
// Anchor only: the pivot copies the anchor's rotation.
class PreThrowCameraPreset : public CoreCameraPreset {
 public:
  explicit PreThrowCameraPreset(CameraPose anchor) : CoreCameraPreset(anchor, nullptr, nullptr) {
    SetView(CameraPresetTable::Get().View("PreThrowCameraPreset"));
  }
};

}  // namespace kestrin
