#pragma once
// One view of a camera rig: what the pivot follows and turns to, where the camera sits from
// the pivot (behind, above, to the right), how far above its subject it looks and how it
// eases. The defaults are the plain view; each *CameraPreset subclass takes its own from the
// camera preset table (assets/camera_presets.json).
#include "cameras/CameraPose.h"

namespace kestrin {

// The view values of a preset, as the table gives them.
struct CameraView {
  float Distance = 12;
  float Height = 4;
  float Offset = 2;
  float Tilt = 4;
  bool FixedVertical = false;
  bool FixedPosition = false;
  bool FixedRotation = true;
  bool SlerpPosition = true;
  bool SlerpRotation = true;
  float SlerpPositionSpeed = 1;
  float SlerpRotationSpeed = 1;
  bool CheckGroundCollisions = true;
};

class CoreCameraPreset : public CameraView {
 public:
  virtual ~CoreCameraPreset() = default;

  CameraPose Anchor;
  CameraPose Target;
  CameraPose LookTarget;

 protected:
  CoreCameraPreset() = default;
  CoreCameraPreset(CameraPose anchor, CameraPose target, CameraPose look)
      : Anchor(anchor), Target(target), LookTarget(look) {}
  void SetView(const CameraView& view) { static_cast<CameraView&>(*this) = view; }
};

}  // namespace kestrin
