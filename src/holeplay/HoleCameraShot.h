#pragma once
// The framings the hole session asks of the camera rig, and the rig as the session sees it.
// The scene hands the session a rig (the game's camera rig, or a stand-in without one); each
// Load names the framing and its poses, Bump jumps to it at once.
#include "platform/Math.h"

namespace kestrin {

class SceneObject;

enum class HoleCameraShot {
  TeeStart,
  Tee,
  Basket,
  PreThrow,
  PreThrowZoom,
  Flight,
  FlightPutt,
  FlightHit,
  FlightBasket,
  FlightBirdsEye,
  PostThrow,
  Replay,
  ReplayBasket,
};

class HoleCameraRig {
 public:
  virtual ~HoleCameraRig() = default;
  virtual void Load(HoleCameraShot shot, SceneObject* anchor, SceneObject* target = nullptr,
                    SceneObject* look = nullptr) = 0;
  virtual void Bump() = 0;
  virtual void ShowWind(bool on) = 0;
  virtual bool WindShown() const = 0;
  virtual void SetWind(vec3 wind) = 0;
  // The camera's height, for the water tint.
  virtual float Height() const = 0;
};

}  // namespace kestrin
