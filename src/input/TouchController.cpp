/*
 * Turns gestures, keys and two sliders into aim, disc roll and preview zoom. Gesture handlers
 * first check that their kind of touch is allowed and not blocked by another under way, then
 * change a transform or step and call Fly so the preview follows. CurrentTouchState is the shared
 * lock: the first gesture claims it and On_TouchUp frees it. Sliders and gestures drive the same
 * values, so gesture code moves a slider without notifying it.
 */
#include "input/TouchController.h"

#include <algorithm>
#include <cmath>

#include "flight/StepFlyer.h"
#include "options/OptionsManager.h"
#include "platform/SceneObject.h"
#include "platform/input/Gestures.h"
#include "platform/input/Input.h"
#include "platform/Time.h"
#include "platform/ui/UiSlider.h"

namespace kestrin {

float TouchController::DpiOrDefault(float reported) {
  // Zero, negative, NaN and infinite readings all become 512, since the density is a divisor in
  // the swipe and pinch sums.
  return reported > 0 && std::isfinite(reported) ? reported : 512.0f;
}

void TouchController::Awake() {
  // The gesture layer's pinch threshold is already measured in screen pixels, so it is left
  // as it is rather than divided by the density here.
  ScreenDPI = DpiOrDefault(Input::ScreenDpi());
  BindSliders();
}

void TouchController::OnEnable() {
  // A second subscription would overwrite the tokens and apply each gesture twice.
  if (subscribed) return;
  tokens[0] = Gestures::OnTouchUp().Add([this] { On_TouchUp(); });
  tokens[1] = Gestures::OnSwipeMove().Add([this](const SwipeEvent& e) { On_Swipe(e); });
  tokens[2] = Gestures::OnTwist().Add([this](float a) { On_Twist(a); });
  tokens[3] = Gestures::OnPinchIn().Add([this](float d) { On_PinchIn(d); });
  tokens[4] = Gestures::OnPinchOut().Add([this](float d) { On_PinchOut(d); });
  subscribed = true;
}

void TouchController::Unsubscribe() {
  if (!subscribed) return;
  Gestures::OnTouchUp().Remove(tokens[0]);
  Gestures::OnSwipeMove().Remove(tokens[1]);
  Gestures::OnTwist().Remove(tokens[2]);
  Gestures::OnPinchIn().Remove(tokens[3]);
  Gestures::OnPinchOut().Remove(tokens[4]);
  subscribed = false;
}

void TouchController::OnDisable() { Unsubscribe(); }

void TouchController::OnDestroy() {
  // Disabling drops the gestures but leaves the slider listeners. They capture `this`, so they
  // must go before the controller does.
  Unsubscribe();
  if (boundZoom) boundZoom->OnValueChanged.Remove(zoomSliderToken);
  if (boundAngle) boundAngle->OnValueChanged.Remove(angleSliderToken);
}

// Can be called again after a slider is replaced: the old listener is removed before the new one
// is added, and an unchanged slider is left alone.
void TouchController::BindSliders() {
  if (boundZoom.Get() != ZoomSlider.Get()) {
    if (boundZoom) boundZoom->OnValueChanged.Remove(zoomSliderToken);
    boundZoom = ZoomSlider;
    if (boundZoom) zoomSliderToken = boundZoom->OnValueChanged.Add([this](float v) { ZoomWithSlider(v); });
  }
  if (boundAngle.Get() != DiscAngleSlider.Get()) {
    if (boundAngle) boundAngle->OnValueChanged.Remove(angleSliderToken);
    boundAngle = DiscAngleSlider;
    if (boundAngle) angleSliderToken = boundAngle->OnValueChanged.Add([this](float v) { DiscAngleWithSlider(v); });
  }
}

void TouchController::On_TouchUp() { CurrentTouchState = TouchState::None; }

void TouchController::On_Swipe(const SwipeEvent& e) {
  if (!TouchEnabled || e.FingerCount != 1) return;
  // A swipe may continue itself but not take over from a twist or pinch until the touch is lifted.
  if (CurrentTouchState != TouchState::None && CurrentTouchState != TouchState::Swipe) return;
  CurrentTouchState = TouchState::Swipe;
  if (e.Mouse)
    Aim(e.Delta.x * MouseDegreesPerPixel, e.Delta.y * MouseDegreesPerPixel);
  else
    Aim((e.Delta.x / ScreenDPI) * SwipeHorizontalSpeed, (e.Delta.y / ScreenDPI) * SwipeVerticalSpeed);
}

void TouchController::Aim(float right, float up) {
  // The sign is flipped so that an upward drag raises the arm.
  if (SwipeVerticalTransform) SwipeVerticalTransform->GetTransform().Rotate(Vec3::Right, -up);
  if (SwipeHorizontalTransform) SwipeHorizontalTransform->GetTransform().Rotate(Vec3::Up, right);
  Fly(Step());
}

void TouchController::Update() {
  // Keys wait while a touch gesture holds the state. Opposite keys held together cancel out.
  if (!TouchEnabled || CurrentTouchState != TouchState::None) return;
  auto on = [](InputKey k) { return Input::Held(k) ? 1.0f : 0.0f; };
  const float x = on(InputKey::AimRight) - on(InputKey::AimLeft);
  const float y = on(InputKey::AimUp) - on(InputKey::AimDown);
  if (x == 0 && y == 0) return;
  const float fine = Input::Held(InputKey::Fine) ? FineKeyFactor : 1.0f;
  const float dt = Time::DeltaTime();
  // Scaled by frame time, so a held key turns at the same rate at any frame rate.
  Aim(x * KeyTurnSpeed * fine * dt, y * KeyTiltSpeed * fine * dt);
}

void TouchController::Roll(float degrees) {
  if (TwistTransform) TwistTransform->GetTransform().Rotate(Vec3::Forward, degrees);
}

void TouchController::On_Twist(float degrees) {
  if (!TwistEnabled) return;
  if (CurrentTouchState != TouchState::None && CurrentTouchState != TouchState::Twist) return;
  CurrentTouchState = TouchState::Twist;
  // The old roll is taken off before the angle changes and the new one put on after, so the
  // transform carries the clamped angle and not a sum of movements.
  Roll(-CurrentDiscAngle);
  const float sensitivity = OptionsManager::Instance()->TwistSensitivity;
  // A sensitivity of 0.5 leaves TwistSpeed as it is; 0 and 1 shift it by 0.9 down or up.
  CurrentDiscAngle += (TwistSpeed - 0.9f + sensitivity * 1.8f) * degrees;
  CurrentDiscAngle = std::clamp(CurrentDiscAngle, -90.0f, 90.0f);
  // Maps -90..90 to 0..1. A notifying set would call DiscAngleWithSlider and roll the disc again
  // in the middle of this change.
  if (DiscAngleSlider) DiscAngleSlider->SetValueWithoutNotify(std::clamp((CurrentDiscAngle + 90) / 180, 0.0f, 1.0f));
  Roll(CurrentDiscAngle);
  Fly(Step());
}

void TouchController::DiscAngleWithSlider(float value) {
  Roll(-CurrentDiscAngle);
  // The inverse of the mapping in On_Twist: 0.75 gives 45 degrees.
  CurrentDiscAngle = std::clamp(value * 180 - 90, -90.0f, 90.0f);
  Roll(CurrentDiscAngle);
  Fly(Step());
}

int TouchController::Step() const { return FlightLineStepFlyer ? FlightLineStepFlyer->CurrentStep : 0; }

void TouchController::Fly(int step) {
  if (FlightLineStepFlyer) FlightLineStepFlyer->Fly(step);
}

// Moves the preview to a step, clamped to 0..MaxStep. `setSlider` is false when the slider itself
// asked, so its position is not rewritten while it is dragged.
void TouchController::ZoomTo(int step, bool setSlider) {
  const int from = Step();
  // A negative MaxStep is read as 0, because clamp needs its upper bound no lower than its lower
  // one.
  const int to = std::clamp(step, 0, std::max(MaxStep, 0));
  // The views change only when the preview really leaves or reaches step 0, so a pinch too slow
  // to move a step never strands the player in an empty zoomed view.
  if (from == 0 && to > 0) OnZoom.Raise();
  if (FlightLineStepFlyer) FlightLineStepFlyer->CurrentStep = to;
  if (setSlider && ZoomSlider)
    ZoomSlider->SetValueWithoutNotify(
        MaxStep > 0 ? std::clamp(static_cast<float>(to) / static_cast<float>(MaxStep), 0.0f, 1.0f) : 0.0f);
  Fly(to);
  // Raised after Fly, so listeners find the preview already back at step 0.
  if (to == 0 && from > 0) OnExitZoom.Raise();
}

// Converts a pinch to whole steps, rounding down. With PinchSpeed 20 and sensitivity 0.5, k is 20,
// and 64 pixels at 512 DPI make 2.5, so 2 steps.
float TouchController::PinchSteps(float pixels) const {
  const float k = PinchSpeed - 12 + OptionsManager::Instance()->PinchSensitivity * 24;
  const float d = std::floor(pixels / ScreenDPI * k);
  // Kept within a range an int holds; any such step count clamps to the ends anyway.
  return std::isfinite(d) ? std::clamp(d, -1e6f, 1e6f) : 0.0f;
}

void TouchController::On_PinchOut(float pixels) {
  if (!PinchEnabled) return;
  if (CurrentTouchState != TouchState::None && CurrentTouchState != TouchState::Pinch) return;
  CurrentTouchState = TouchState::Pinch;
  ZoomTo(Step() + static_cast<int>(PinchSteps(pixels)), true);
}

void TouchController::On_PinchIn(float pixels) {
  if (!PinchEnabled) return;
  if (CurrentTouchState != TouchState::None && CurrentTouchState != TouchState::Pinch) return;
  CurrentTouchState = TouchState::Pinch;
  ZoomTo(Step() - static_cast<int>(PinchSteps(pixels)), true);
}

void TouchController::ZoomWithSlider(float percent) {
  // Rounds to the nearest step: halfway along a range of 25 is 12.5 and goes to 13.
  ZoomTo(static_cast<int>(std::lround(percent * static_cast<float>(MaxStep))), false);
}

}  // namespace kestrin
