/*
 * Moves a camera by named shots. Load picks a shot's values and the objects it follows; LateUpdate
 * then eases the camera toward the resulting place each frame, while Bump puts it there at once.
 * Load itself moves nothing, so a new shot blends from wherever the camera stands unless Bump
 * follows.
 */
#include "scene/SessionCameraRig.h"

#include <algorithm>

#include "holegen/HoleEngine.h"
#include "holegen/WindObject.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"

namespace kestrin {

// A speed counts only where its slerp flag is true: PreThrow's position speed of 12 has no effect,
// as its position is set directly. A shot without a case gets the values after the switch.
CameraShotValues SessionCameraRig::ValuesOf(HoleCameraShot shot) {
  //        distance height offset tilt  fixed  slerpP slerpR  speedP speedR ground lookTarget
  switch (shot) {
    case HoleCameraShot::TeeStart: return {20, 10, -10, 6, false, true, true, 1, 2, true, false};
    case HoleCameraShot::Tee: return {12, 4, 2, 4, false, true, true, 1, 2, true, false};
    case HoleCameraShot::Basket: return {6, 4, -4, 3.5f, false, true, false, 0.9f, 1, true, false};
    case HoleCameraShot::PreThrow: return {1, 0.2f, 0, 0.16f, true, false, true, 12, 12, false, false};
    case HoleCameraShot::PreThrowZoom: return {4, 1, 0, -20, true, true, true, 3, 3, true, true};
    case HoleCameraShot::Flight: return {1, 0, 0, 0.2f, true, true, true, 4, 3, true, false};
    case HoleCameraShot::FlightPutt: return {1, 0, 0, -2, true, true, true, 0.5f, 0.5f, true, false};
    case HoleCameraShot::FlightHit: return {6, 3, 0, 0, false, true, true, 2, 3, true, false};
    case HoleCameraShot::FlightBasket: return {6, 4, -2, 0, false, true, true, 0.5f, 2, true, true};
    case HoleCameraShot::FlightBirdsEye: return {0, 0, 0, 0, false, true, false, 0.1f, 10, true, true};
    case HoleCameraShot::PostThrow: return {10, 4, 3, 0, false, true, true, 2, 2, true, true};
    case HoleCameraShot::Replay: return {1, 0, 0, 0.2f, true, true, true, 4, 3, true, false};
    case HoleCameraShot::ReplayBasket: return {6, 4, -2, 0, false, true, true, 0.5f, 2, true, true};
  }
  return {12, 4, 2, 4, false, true, true, 1, 1, true, false};
}

// Gives Move a rotation to use until an anchor or target supplies one.
void SessionCameraRig::Awake() { pivotRotation = GetTransform().Rotation(); }

void SessionCameraRig::Load(HoleCameraShot shot, SceneObject* a, SceneObject* t, SceneObject* l) {
  values = ValuesOf(shot);
  anchor = a;
  target = t;
  // A given `l` wins in either case. Without it, the camera aims at the target if the shot says
  // so, otherwise at the anchor.
  look = values.LookAtTarget ? (l ? l : t) : l;
}

void SessionCameraRig::Bump() { Move(0, false); }

void SessionCameraRig::ShowWind(bool on) {
  if (Wind) Wind->SetActive(on);
}
bool SessionCameraRig::WindShown() const { return Wind && Wind->ActiveSelf(); }
void SessionCameraRig::SetWind(vec3 wind) {
  if (WindObject* w = Wind ? Wind->GetComponent<WindObject>() : nullptr) w->WindVector = wind;
}
float SessionCameraRig::Height() const { return GetTransform().Position().y; }

void SessionCameraRig::LateUpdate() { Move(Time::DeltaTime(), true); }

void SessionCameraRig::Move(float dt, bool ease) {
  if (!anchor) return;
  const Transform& a = anchor->GetTransform();
  const vec3 pivot = a.Position();
  if (values.FixedRotation) {
    pivotRotation = a.Rotation();
  } else if (target) {
    const vec3 toward = target->GetTransform().Position() - pivot;
    // A zero or straight-up direction keeps the last rotation.
    if (CanLookRotation(toward)) pivotRotation = LookRotation(toward);
  }
  Transform& cam = GetTransform();
  // With an unturned pivot, the Tee shot's goal is the anchor plus (2, 4, -12).
  const vec3 goal = pivot + pivotRotation * vec3(values.Offset, values.Height, -values.Distance);
  // Covers a share of the remaining gap: speed 4 at 0.05 s gives 0.2. The cap at 1 stops a long
  // frame from overshooting.
  vec3 p = ease && values.SlerpPosition
               ? cam.Position() + (goal - cam.Position()) * std::min(1.0f, dt * values.PositionSpeed)
               : goal;
  // Applied after easing, so the camera stays half a unit above the ground during the move too,
  // not just at its goal.
  if (values.GroundCheck && HoleEngine::Instantiated())
    p.y = std::max(p.y, HoleEngine::Instance()->GetHeight(p.x, p.z) + 0.5f);
  cam.SetPosition(p);
  // Measured from the position just set, not from the goal, so the view stays on its point while
  // the camera is still moving.
  const vec3 aim = (look ? look->GetTransform().Position() : pivot) + vec3(0, values.Tilt, 0) - p;
  if (!CanLookRotation(aim)) return;
  const quat want = LookRotation(aim);
  cam.SetRotation(ease && values.SlerpRotation ? Slerp(cam.Rotation(), want, std::min(1.0f, dt * values.RotationSpeed))
                                               : want);
}

}  // namespace kestrin
