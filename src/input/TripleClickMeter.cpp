/*
 * Runs the throw meter as a state machine over one slider, whose value is both the hand-set power
 * preview and the moving marker. ChangeState is the hub: it records the bar's value and position
 * for the press just made, shows the matching mark and starts or stops a coroutine. The coroutines
 * call Step once a frame until a press changes the state or the marker has fallen back to the
 * bottom. Reset and Disarm return the meter to Idle, and Build creates the widgets and binds them.
 */
#include "input/TripleClickMeter.h"

#include <algorithm>

#include "audio/KestrinAudio.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiHandles.h"
#include "platform/ui/UiSlider.h"

namespace kestrin {

namespace {
void ShowAt(const Handle<UiImage>& image, vec2 p) {
  if (!image) return;
  image->MoveCenterTo(p);
  image->Object().SetActive(true);
}
// The meter's own click, not the menus'.
void Click() { KestrinAudio::Instance()->PlayMeterClick(); }
}  // namespace

// The creation-time reset, unless the session has already reset or moved the meter: a press in
// the very frame the meter first shows must not be undone by it.
void TripleClickMeter::Start() {
  if (!touched) Reset();
}

float TripleClickMeter::BarValue() const { return Slider ? Slider->Value() : MeterMinValue; }

void TripleClickMeter::SetBar(float v) {
  if (Slider) Slider->SetValue(v);
}

vec2 TripleClickMeter::HandleScreenPosition() const { return Slider ? Slider->HandlePosition() : vec2(0, 0); }

void TripleClickMeter::StopRoutines() {
  powerRoutine.Stop();
  accuracyRoutine.Stop();
}

// Acts on the state being entered without checking the one it came from, so the caller keeps the
// order Idle, Ready, Power, Accuracy, Done.
void TripleClickMeter::ChangeState(TripleClickMeterState state) {
  touched = true;
  // Taken before the switch because Idle and Ready move the bar, and a mark must land where the
  // knob stood at the press.
  const vec2 p = HandleScreenPosition();
  CurrentState = state;
  switch (state) {
    case TripleClickMeterState::Idle:
      StopRoutines();
      Refresh();
      // Repeated here because Refresh returns early, without clearing Moving, for a pace that is
      // neither Control nor Power.
      Moving = false;
      Show(SetMarkImage, false);
      if (Slider) Slider->Draggable = true;
      SetBar(SetValue);
      break;
    case TripleClickMeterState::Ready:
      Moving = false;
      // The dragged value must be saved before the bar jumps to AccuracyMark. With the bar at 0.8,
      // SetValue becomes 0.8 and the marker then waits at 0.4.
      SetValue = BarValue();
      ShowAt(SetMarkImage, p);
      Click();
      if (Slider) Slider->Draggable = false;
      SetBar(AccuracyMark);
      break;
    case TripleClickMeterState::Power:
      powerRoutine.Stop();
      powerRoutine = StartRoutine(PowerState());
      Moving = true;
      Click();
      break;
    case TripleClickMeterState::Accuracy:
      Moving = true;
      // Ascending is left alone, so the marker carries on from where power was stopped: after a
      // press on the way up it still has to reach the top before it falls.
      PowerValue = BarValue();
      ShowAt(PowerMarkImage, p);
      Click();
      Tint(AccuracyTargetImage, AccuracyTargetColorBold);
      Show(AccuracyTargetImage, true);
      powerRoutine.Stop();
      accuracyRoutine.Stop();
      accuracyRoutine = StartRoutine(AccuracyState());
      break;
    case TripleClickMeterState::Done:
      Moving = false;
      AccuracyValue = BarValue();
      ShowAt(AccuracyMarkImage, p);
      accuracyRoutine.Stop();
      break;
  }
}

void TripleClickMeter::Reset() {
  touched = true;
  Complete = false;
  CurrentState = TripleClickMeterState::Idle;
  Ascending = true;
  Moving = false;
  if (Slider) {
    Slider->Min = MeterMinValue;
    Slider->Max = MeterMaxValue;
  }
  SetValue = MeterMaxValue;
  if (LeanSlider) LeanSlider->SetValue(0);
  Show(AccuracyTargetImage, false);
  SetBar(SetValue);
  Show(SetMarkImage, false);
  Refresh();
  Tint(AccuracyAreaImage, AccuracyAreaColor);
  Tint(AccuracyTargetImage, AccuracyTargetColor);
  Show(PowerMarkImage, false);
  Show(AccuracyMarkImage, false);
}

// Unlike Reset, this changes neither SetValue nor the lean; entering Idle puts the bar back at
// SetValue and hides the set mark.
void TripleClickMeter::Disarm() {
  Complete = false;
  Show(PowerMarkImage, false);
  Show(AccuracyMarkImage, false);
  Show(AccuracyTargetImage, false);
  Tint(AccuracyTargetImage, AccuracyTargetColor);
  ChangeState(TripleClickMeterState::Idle);
}

void TripleClickMeter::Refresh() {
  vec4 color;
  // The member ThrowPace hides the enum of the same name, hence the kestrin:: in front of the
  // type.
  if (ThrowPace == kestrin::ThrowPace::Control)
    color = ControlBackgroundColor;
  else if (ThrowPace == kestrin::ThrowPace::Power)
    color = PowerBackgroundColor;
  else
    return;
  Ascending = true;
  Moving = false;
  for (const Handle<UiImage>* image : {&PowerAreaImage, &PowerEndImage, &AccuracyEndImage, &Fill}) Tint(*image, color);
}

// With the mark at 0.4, stopping at 0.5 gives 0.5 and stopping at the top, 1.0, gives 3; the sign
// tells which side of the mark was hit.
float TripleClickMeter::ThrowVarianceModifier() const {
  return std::clamp((AccuracyValue - AccuracyMark) * 5.0f, -5.0f, 5.0f);
}

bool TripleClickMeter::PressThrowButton() { return ThrowButton && ThrowButton->Press(); }

// For a putt the player's value slows the marker: 40 takes 40 x 0.0075 = 0.3 off a rate of 1,
// leaving 0.7. The clamp keeps a large value from turning the rate negative, which would move the
// marker backwards.
float TripleClickMeter::Rate(float rate) const {
  if (CurrentThrowScale == ThrowScale::Putt)
    rate -= PuttingAccuracyRateModifier * static_cast<float>(PlayerPuttingValue);
  return std::clamp(rate, 0.0f, 1.0f);
}

// Rates are in bar units per second, so the default range of 0.6 takes about 0.6 seconds each way
// at rate 1, whatever the frame rate. The turn at the top uses up a frame without moving.
bool TripleClickMeter::Step(float rateUp, float rateDown) {
  if (!Moving) return false;
  const float v = BarValue();
  const float dt = Time::DeltaTime();
  if (Ascending) {
    if (v < MeterMaxValue)
      SetBar(v + dt * rateUp);
    else
      Ascending = false;  // turns at the top
    return false;
  }
  if (v > MeterMinValue) {
    SetBar(v - dt * rateDown);
    return false;
  }
  return true;
}

Routine TripleClickMeter::PowerState() {
  co_await Seconds(0.001);
  while (true) {
    if (Step(Rate(PowerRate), Rate(PowerRate))) {
      // Unpressed all the way up and back: re-arm at the bottom, keeping the set mark.
      SetBar(AccuracyMark);
      Show(AccuracyTargetImage, false);
      Show(PowerMarkImage, false);
      // Both calls are needed: Idle restores the bar to SetValue and, through Refresh, sets
      // Ascending again; Ready then reads that value, puts the set mark back there and parks the
      // marker at AccuracyMark.
      ChangeState(TripleClickMeterState::Idle);
      ChangeState(TripleClickMeterState::Ready);
      co_return;
    }
    co_await NextFrame();
  }
}

Routine TripleClickMeter::AccuracyState() {
  co_await Seconds(0.001);
  while (true) {
    if (Step(Rate(PowerRate), Rate(AccuracyRate))) {
      // Entering Done does not set this by itself, so it tells a marker that ran out from one
      // stopped by a press.
      Complete = true;
      ChangeState(TripleClickMeterState::Done);
      co_return;
    }
    co_await NextFrame();
  }
}

TripleClickMeter* TripleClickMeter::Build(SceneObject& parent) {
  World& world = parent.GetWorld();
  auto make = [&world](const char* name, SceneObject& under) {
    return world.CreateObject(name, &under.GetTransform());
  };
  auto image = [&](const char* name, SceneObject& under) {
    auto* i = make(name, under)->AddComponent<UiImage>();
    i->RaycastTarget = false;  // the bar's parts never swallow the drag
    return i;
  };
  auto* meter = parent.AddComponent<TripleClickMeter>();

  // The bar along the bottom of the screen: coloured parts behind, the slider (transparent
  // track, visible knob) over them, the marks on top.
  SceneObject* bar = make("MeterBar", parent);
  auto* barPanel = bar->AddComponent<UiPanel>();
  barPanel->Color.a = 0;
  barPanel->Place({0.5f, 1}, {720, 44}, {0, -70}, {0.5f, 1});

  auto* fill = image("Fill", *bar);
  fill->Stretch(0);
  meter->Fill = fill;
  auto* accuracyArea = image("AccuracyAreaImage", *bar);
  accuracyArea->Place({0, 0.5f}, {72, 44}, {0, 0}, {0, 0.5f});
  meter->AccuracyAreaImage = accuracyArea;
  auto* powerArea = image("PowerAreaImage", *bar);
  powerArea->Place({1, 0.5f}, {144, 44}, {0, 0}, {1, 0.5f});
  meter->PowerAreaImage = powerArea;
  auto* accuracyEnd = image("AccuracyEndImage", *bar);
  accuracyEnd->Place({0, 0.5f}, {10, 52}, {0, 0}, {0, 0.5f});
  meter->AccuracyEndImage = accuracyEnd;
  auto* powerEnd = image("PowerEndImage", *bar);
  powerEnd->Place({1, 0.5f}, {14, 64}, {0, 0}, {1, 0.5f});
  meter->PowerEndImage = powerEnd;
  auto* target = image("AccuracyTargetImage", *bar);
  // Wide and tall enough to find at a glance: the accuracy press aims at it.
  target->Place({0, 0.5f}, {14, 80}, {22, 0}, {0.5f, 0.5f});
  meter->AccuracyTargetImage = target;

  auto* slider = make("PowerSlider", *bar)->AddComponent<UiSlider>();
  slider->Stretch(0);
  slider->Min = meter->MeterMinValue;
  slider->Max = meter->MeterMaxValue;
  slider->TrackColor.a = 0;
  slider->FillColor.a = 0;
  meter->Slider = slider;
  meter->SliderHandle = &slider->Object();

  // Marks start inactive; ShowAt moves and activates them at the presses, so the position given
  // here is just a starting one.
  auto mark = [&](const char* name, vec4 color) {
    auto* m = image(name, *bar);
    m->Place({0, 0.5f}, {10, 76}, {0, 0}, {0.5f, 0.5f});
    m->Color = color;
    m->Object().SetActive(false);
    return m;
  };
  meter->SetMarkImage = mark("SetMarkImage", {1, 1, 1, 0.9f});
  meter->PowerMarkImage = mark("PowerMarkImage", {0.95f, 0.25f, 0.2f, 1});
  meter->AccuracyMarkImage = mark("AccuracyMarkImage", {0.2f, 0.9f, 0.35f, 1});

  auto* lean = make("LeanSlider", parent)->AddComponent<UiSlider>();
  lean->Vertical = true;
  lean->Min = -0.5f;
  lean->Max = 0.5f;
  lean->Place({1, 0.5f}, {44, 320}, {-40, 0}, {1, 0.5f});
  meter->LeanSlider = lean;

  auto* button = make("ThrowButton", parent)->AddComponent<UiButton>();
  button->Label = "Throw";
  button->Place({1, 1}, {200, 96}, {-40, -40}, {1, 1});
  meter->ThrowButton = button;
  return meter;
}

}  // namespace kestrin
