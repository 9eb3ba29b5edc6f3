#pragma once
// Aiming in the throw setup: a one-finger swipe turns the thrower and tilts its arm, a
// two-finger twist rolls the disc in the hand, a pinch walks the preview point along the
// predicted flight. The two sliders do the twist and the pinch by hand.
//
// The hole session enables the component only in the throw setup, binds the three targets to
// the thrower's parts and the step flyer, and subscribes to OnZoom / OnExitZoom (it lives
// above this layer, so it listens instead of being called). It sets CurrentDiscAngle = 0 and
// DiscAngleSlider = 0.5 at every setup. Gestures come from the gesture layer's events, so
// feeding those (or touches through Input) drives it as a player's fingers would.
#include "input/TouchState.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Handle.h"

namespace kestrin {

class SceneObject;
class StepFlyer;
class UiSlider;
struct SwipeEvent;

class TouchController : public Component {
 public:
  TouchState CurrentTouchState = TouchState::None;
  bool TouchEnabled = true;
  bool TwistEnabled = true;
  bool PinchEnabled = true;
  Handle<SceneObject> SwipeHorizontalTransform;
  Handle<SceneObject> SwipeVerticalTransform;
  Handle<SceneObject> TwistTransform;
  Handle<StepFlyer> FlightLineStepFlyer;
  float SwipeVerticalSpeed = 10;
  float SwipeHorizontalSpeed = 10;
  // The desktop's stand-ins: a mouse drag turns by degrees per pixel (a finger's inch is many
  // mouse pixels on a desk), the arrow keys by degrees per second while held (Shift: finer).
  float MouseDegreesPerPixel = 0.1f;
  float KeyTurnSpeed = 30;
  float KeyTiltSpeed = 12;
  float FineKeyFactor = 0.2f;
  float TwistSpeed = 4;
  float PinchSpeed = 0.25f;
  int MaxStep = 200;
  float ScreenDPI = 512;
  float CurrentDiscAngle = 0;
  Handle<UiSlider> ZoomSlider;
  Handle<UiSlider> DiscAngleSlider;

  // The preview left step 0 (zoomed view in) or came back to it (normal view).
  Event<> OnZoom;
  Event<> OnExitZoom;

  // The screen's density, or 512 when it reports none (0).
  static float DpiOrDefault(float reported);

  void EnableInput(bool enable) { TouchEnabled = enable; }

  // Gesture handlers.
  void On_TouchUp();
  void On_Swipe(const SwipeEvent& e);
  void On_Twist(float degrees);
  void On_PinchIn(float pixels);
  void On_PinchOut(float pixels);

  // Slider handlers; BindSliders hooks them to the sliders' changes (Awake does it for the
  // sliders set by then; call it again after replacing a slider).
  void DiscAngleWithSlider(float value);
  void ZoomWithSlider(float percent);
  void BindSliders();

  void Awake() override;
  void Update() override;
  // Turns the thrower by `right` degrees and raises the arm by `up` degrees, then re-flies.
  void Aim(float right, float up);
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Unsubscribe();
  void Roll(float degrees);
  void Fly(int step);
  int Step() const;
  // Moves the preview to `step` (clamped), entering or leaving the zoomed view at step 0.
  void ZoomTo(int step, bool setSlider);
  float PinchSteps(float pixels) const;

  EventToken tokens[5] = {};
  bool subscribed = false;
  EventToken zoomSliderToken = 0, angleSliderToken = 0;
  Handle<UiSlider> boundZoom, boundAngle;
};

}  // namespace kestrin
