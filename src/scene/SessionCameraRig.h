#pragma once
// The camera the hole session frames its states with: a pivot on the anchor, turned with it
// or towards the target, and a camera behind, above and beside the pivot, eased towards its
// place and kept above the ground. One row of numbers per framing.
#include "holeplay/HoleCameraShot.h"
#include "platform/Component.h"
#include "platform/Handle.h"

namespace kestrin {

class SceneObject;
class WindObject;

struct CameraShotValues {
  float Distance, Height, Offset, Tilt;
  bool FixedRotation, SlerpPosition, SlerpRotation;
  float PositionSpeed, RotationSpeed;
  bool GroundCheck;
  bool LookAtTarget;  // the camera aims at the target rather than the pivot
};

class SessionCameraRig : public Component, public HoleCameraRig {
 public:
  static CameraShotValues ValuesOf(HoleCameraShot shot);

  Handle<SceneObject> Wind;  // the wind indicator carried by the rig

  void Load(HoleCameraShot shot, SceneObject* anchor, SceneObject* target, SceneObject* look) override;
  void Bump() override;
  void ShowWind(bool on) override;
  bool WindShown() const override;
  void SetWind(vec3 wind) override;
  float Height() const override;

  void Awake() override;
  void LateUpdate() override;

 private:
  void Move(float dt, bool ease);
  CameraShotValues values{};
  Handle<SceneObject> anchor, target, look;
  quat pivotRotation{1, 0, 0, 0};
};

}  // namespace kestrin
