#pragma once
// One view of a camera rig: what the pivot follows and turns to, where the camera sits from
// the pivot (behind, above, to the right), how far above its subject it looks and how it
// eases. The defaults are the plain view; each *CameraPreset subclass sets its own numbers.
#include "cameras/CameraPose.h"

namespace kestrin {

class CoreCameraPreset {
 public:
  virtual ~CoreCameraPreset() = default;

  CameraPose Anchor;
  CameraPose Target;
  CameraPose LookTarget;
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

 protected:
  CoreCameraPreset() = default;
  CoreCameraPreset(CameraPose anchor, CameraPose target, CameraPose look)
      : Anchor(anchor), Target(target), LookTarget(look) {}
  // Every view value at once, in the order of the fields above.
  void SetView(float distance, float height, float offset, float tilt, bool fixedVertical, bool fixedPosition,
               bool fixedRotation, bool slerpPosition, bool slerpRotation, float positionSpeed, float rotationSpeed,
               bool checkGround) {
    Distance = distance;
    Height = height;
    Offset = offset;
    Tilt = tilt;
    FixedVertical = fixedVertical;
    FixedPosition = fixedPosition;
    FixedRotation = fixedRotation;
    SlerpPosition = slerpPosition;
    SlerpRotation = slerpRotation;
    SlerpPositionSpeed = positionSpeed;
    SlerpRotationSpeed = rotationSpeed;
    CheckGroundCollisions = checkGround;
  }
};

}  // namespace kestrin
