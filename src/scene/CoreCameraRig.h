#pragma once
// The hole session's framings on the game's camera rig: each framing the session asks for is
// the rig's preset of that name on the session's poses, loaded into the CoreCamera; the rig's
// wind indicator is the session's.
#include "holeplay/HoleCameraShot.h"
#include "platform/Component.h"

namespace kestrin {

class CoreCamera;

class CoreCameraRig : public Component, public HoleCameraRig {
 public:
  kestrin::CoreCamera* Camera = nullptr;

  void Load(HoleCameraShot shot, SceneObject* anchor, SceneObject* target, SceneObject* look) override;
  void Bump() override;
  void ShowWind(bool on) override;
  bool WindShown() const override;
  void SetWind(vec3 wind) override;
  float Height() const override;
};

}  // namespace kestrin
