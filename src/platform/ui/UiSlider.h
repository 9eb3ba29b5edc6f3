#pragma once
// A slider between Min and Max, left to right or (Vertical) bottom to top. Values set by code are clamped (and rounded
// with WholeNumbers); the player moves it only while it is interactable and Draggable is set (the loading bar is a
// slider nobody drags).
#include "platform/Event.h"
#include "platform/ui/UiSelectable.h"

namespace kestrin {

class UiSlider : public UiSelectable {
 public:
  float Min = 0;
  float Max = 1;
  bool WholeNumbers = false;
  bool Draggable = true;
  bool Vertical = false;
  bool ShowHandle = true;  // off for progress bars
  vec4 TrackColor{0.25f, 0.28f, 0.31f, 1};
  vec4 FillColor{0.18f, 0.68f, 0.55f, 1};
  vec4 KnobColor{0.96f, 0.96f, 0.94f, 1};

  Event<float> OnValueChanged;

  float Value() const { return value; }
  // Clamps, rounds and raises OnValueChanged when the value changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // Position between Min and Max as 0..1 (0 when Min equals Max).
  float Normalized() const;
  void SetNormalized(float t);
  // The player's move, as a pointer drag would make it: refused (false) unless the slider can
  // be used and dragged.
  bool MoveTo(float v);

  // Centre of the knob in screen pixels (where marks are left on a meter).
  vec2 HandlePosition() const;

  void PointerDown(vec2 p) override;
  void PointerDrag(vec2 p) override;

 private:
  float Clamped(float v) const;
  float value = 0;
};

}  // namespace kestrin
