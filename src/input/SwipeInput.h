#pragma once
// The swipe release: one upward stroke across the swipe area. Its height sets the power, the
// speed of its last movement can cost up to a fifth of it, its sideways drift turns the throw.
//
// Strokes arrive through the gesture layer (Gestures::OnSwipeStart/Move/End), so a tap-less
// feed of those events, or of touches through Input, drives it like a finger. The hole session
// sets Enabled while the swipe is the chosen input, reads Complete, Modifier and
// HorizontalModifier, and calls Reset() once it has taken a stroke.
#include <deque>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"

namespace kestrin {

struct SwipeEvent;

class SwipeInput : public Component {
 public:
  // Strokes are taken only while set (the component itself stays subscribed while enabled).
  bool Enabled = false;
  bool Complete = false;
  float Modifier = 1.0f;
  float HorizontalModifier = 0.0f;
  vec2 StartPositionScreen{0, 0};
  vec2 EndPositionScreen{0, 0};

  void Reset();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void SwipeStart(const SwipeEvent& e);
  void SwipeMove(const SwipeEvent& e);
  void SwipeEnd(const SwipeEvent& e);

 private:
  void Unsubscribe();
  // How far the finger went upwards in one reference step at its speed at the end of the
  // stroke, measured over the move events' own times.
  float FinalMove() const;
  vec2 previousPosition{0, 0};
  vec2 lastSegment{0, 0};
  struct Sample {
    double time;
    vec2 position;
  };
  std::deque<Sample> recent;  // the last moves of the stroke
  bool stroking = false;  // a stroke began while enabled and has not ended
  EventToken startToken = 0, moveToken = 0, endToken = 0;
  bool subscribed = false;
};

}  // namespace kestrin
