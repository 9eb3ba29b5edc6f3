#pragma once
// The three-press power and accuracy meter on the throw panel. The player starts the marker,
// stops it once for power and once for accuracy; while Idle the bar is dragged by hand to set
// the power preview and the mark the power press aims at.
//
// The hole session owns the flow: it binds its own handler to ThrowButton->OnClick and calls
// ChangeState from there (this layer cannot see the session). Pressing ThrowButton (a real UI
// button, so a tap, a click or ThrowButton->Press() from code) is how anyone advances the meter.
// The session reads CurrentState, PowerValue, Complete, Slider and ThrowVarianceModifier(), and
// writes ThrowPace, CurrentThrowScale, PlayerPuttingValue and SetValue.
#include "flight/ThrowSettings.h"
#include "input/TripleClickMeterState.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Routine.h"

namespace kestrin {

class SceneObject;
class UiButton;
class UiImage;
class UiSlider;

class TripleClickMeter : public Component {
 public:
  TripleClickMeterState CurrentState = TripleClickMeterState::Idle;
  kestrin::ThrowPace ThrowPace = kestrin::ThrowPace::Control;
  ThrowScale CurrentThrowScale = ThrowScale::Drive;
  float SetValue = 1.0f;
  float PowerValue = 1.0f;
  float AccuracyValue = 0.4f;
  float MeterMinValue = 0.4f;
  float MeterMaxValue = 1.0f;
  float AccuracyMark = 0.4f;
  float PowerRate = 1.0f;
  float AccuracyRate = 1.0f;
  int PlayerPuttingValue = 0;
  float PuttingAccuracyRateModifier = 0.0075f;
  bool Ascending = true;
  bool Moving = true;
  bool Complete = false;

  Handle<UiSlider> Slider;
  Handle<SceneObject> SliderHandle;
  Handle<UiSlider> LeanSlider;
  Handle<UiButton> ThrowButton;
  Handle<UiImage> SetMarkImage, PowerMarkImage, AccuracyMarkImage, AccuracyTargetImage;
  Handle<UiImage> AccuracyAreaImage, PowerAreaImage, PowerEndImage, AccuracyEndImage, Fill;

  vec4 ControlBackgroundColor{0.18f, 0.62f, 0.86f, 1};
  vec4 PowerBackgroundColor{0.9f, 0.36f, 0.2f, 1};
  vec4 AccuracyAreaColor{0.95f, 0.85f, 0.3f, 0.6f};
  vec4 AccuracyTargetColor{1, 1, 1, 0.5f};
  vec4 AccuracyTargetColorBold{1, 1, 1, 1};

  void ChangeState(TripleClickMeterState state);
  void Reset();
  // Back from the throw screen before the throw: Idle again with the player's power setting
  // and lean kept; the marks of the throw not made are cleared.
  void Disarm();
  void Refresh();
  // The aim error of the last throw: clamp((AccuracyValue - AccuracyMark) x 5, -5, 5).
  float ThrowVarianceModifier() const;
  // Presses the throw button as the player would; false when it cannot be used (hidden).
  bool PressThrowButton();

  // Builds the bar (with its marker), the marks, the lean slider and the throw button under
  // `parent` (a widget inside a canvas) and binds them to a new meter on `parent`.
  static TripleClickMeter* Build(SceneObject& parent);

  void Start() override;

 private:
  bool touched = false;  // reset or moved since creation
  Routine PowerState();
  Routine AccuracyState();
  // One marker step; true when the phase ran out (the marker fell back to the bottom).
  bool Step(float rateUp, float rateDown);
  float Rate(float rate) const;
  float BarValue() const;
  void SetBar(float v);
  vec2 HandleScreenPosition() const;
  void StopRoutines();

  RoutineHandle powerRoutine, accuracyRoutine;
};

}  // namespace kestrin
