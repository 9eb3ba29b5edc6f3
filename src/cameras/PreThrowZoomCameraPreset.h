#pragma once
#include "cameras/CameraPresetTable.h"
#include "cameras/CoreCameraPreset.h"

namespace kestrin {

// View: along the predicted path, on the step marker.
// The pivot turns towards the target; the camera aims at the look pose.
class PreThrowZoomCameraPreset : public CoreCameraPreset {
 public:
  explicit PreThrowZoomCameraPreset(CameraPose anchor, CameraPose target, CameraPose look)
      : CoreCameraPreset(anchor, target, look) {
    SetView(CameraPresetTable::Get().View("PreThrowZoomCameraPreset"));
  }
};

}  // namespace kestrin
