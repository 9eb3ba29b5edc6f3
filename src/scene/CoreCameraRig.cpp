/*
 * Translates the session's framing requests into camera presets and passes bumps and wind through
 * to the camera. The Camera pointer may be null and so may its wind indicator: each call then does
 * nothing, or answers false or 0. Nothing is stored here apart from that pointer, so answers
 * reflect the camera's present state.
 */
#include "scene/CoreCameraRig.h"

#include "cameras/BasketCameraPreset.h"
#include "cameras/CoreCamera.h"
#include "cameras/FlightBasketCameraPreset.h"
#include "cameras/FlightBirdsEyeCameraPreset.h"
#include "cameras/FlightCameraPreset.h"
#include "cameras/FlightHitCameraPreset.h"
#include "cameras/FlightPuttCameraPreset.h"
#include "cameras/PostThrowCameraPreset.h"
#include "cameras/PreThrowCameraPreset.h"
#include "cameras/PreThrowZoomCameraPreset.h"
#include "cameras/ReplayBasketCameraPreset.h"
#include "cameras/ReplayCameraPreset.h"
#include "cameras/TeeCameraPreset.h"
#include "cameras/TeeCameraStartPreset.h"
#include "holegen/WindObject.h"
#include "platform/SceneObject.h"

namespace kestrin {

namespace {
constexpr float kChaseHeight = 2;  // above the disc's line, in the disc's heading frame
}  // namespace

void CoreCameraRig::Load(HoleCameraShot shot, SceneObject* a, SceneObject* t, SceneObject* l) {
  if (!Camera) return;
  // There is no default case, so a value outside the listed shots leaves the current preset in
  // place.
  switch (shot) {
    case HoleCameraShot::TeeStart:
      Camera->LoadPreset(TeeCameraStartPreset(a, t));
      break;
    case HoleCameraShot::Tee:
      Camera->LoadPreset(TeeCameraPreset(a, t));
      break;
    case HoleCameraShot::Basket:
      Camera->LoadPreset(BasketCameraPreset(a, t));
      break;
    case HoleCameraShot::PreThrow:
      Camera->LoadPreset(PreThrowCameraPreset(a));
      break;
    case HoleCameraShot::PreThrowZoom:
      // A missing target or look object falls back to the anchor, so this preset gets a null only
      // when the anchor itself is null.
      Camera->LoadPreset(PreThrowZoomCameraPreset(a, t ? t : a, l ? l : a));
      break;
    case HoleCameraShot::Flight: {
      // The chase view copies only the disc's heading and hangs above its line: copying the
      // climb as well, and easing up behind it, looked into the sky for the whole drive, a
      // flat grey frame on Swampland's flat holes under its grey sky.
      FlightCameraPreset chase(a);
      // Both fields are set before loading, since LoadPreset is handed the finished preset.
      chase.FixedVertical = true;
      chase.Height = kChaseHeight;
      Camera->LoadPreset(chase);
      break;
    }
    case HoleCameraShot::FlightPutt:
      Camera->LoadPreset(FlightPuttCameraPreset(a));
      break;
    case HoleCameraShot::FlightHit:
      Camera->LoadPreset(FlightHitCameraPreset(a, t));
      break;
    case HoleCameraShot::FlightBasket:
      Camera->LoadPreset(FlightBasketCameraPreset(a, t));
      break;
    case HoleCameraShot::FlightBirdsEye:
      // Only the target falls back here; the other framings that take one pass it on as given,
      // null included.
      Camera->LoadPreset(FlightBirdsEyeCameraPreset(a, t ? t : a));
      break;
    case HoleCameraShot::PostThrow:
      Camera->LoadPreset(PostThrowCameraPreset(a, t, l));
      break;
    case HoleCameraShot::Replay:
      Camera->LoadPreset(ReplayCameraPreset(a, t, l));
      break;
    case HoleCameraShot::ReplayBasket:
      Camera->LoadPreset(ReplayBasketCameraPreset(a, t));
      break;
  }
}

void CoreCameraRig::Bump() {
  if (Camera) Camera->Bump();
}

void CoreCameraRig::ShowWind(bool on) {
  // Switches the indicator's whole scene object, the same flag WindShown reads back.
  if (Camera && Camera->WindObject) Camera->WindObject->Object().SetActive(on);
}

bool CoreCameraRig::WindShown() const {
  return Camera && Camera->WindObject && Camera->WindObject->Object().ActiveSelf();
}

void CoreCameraRig::SetWind(vec3 wind) {
  // The vector is written whether or not the indicator is shown, so wind set while it is hidden is
  // there when it appears.
  if (Camera && Camera->WindObject) Camera->WindObject->WindVector = wind;
}

// A result of 0 can mean no camera as well as a camera at height 0.
float CoreCameraRig::Height() const { return Camera ? Camera->GetTransform().Position().y : 0.0f; }

}  // namespace kestrin
