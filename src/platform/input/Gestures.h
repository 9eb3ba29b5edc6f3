#pragma once
// The touch-gesture layer: swipe start, move and end; two-finger twist; pinch in and out;
// touch up. Components subscribe in OnEnable and leave in OnDisable:
//
//   void OnEnable() override { token = Gestures::OnSwipeMove().Add([this](const SwipeEvent& e) { ... }); }
//   void OnDisable() override { Gestures::OnSwipeMove().Remove(token); }
//
// Positions are screen pixels, origin at the bottom left, y growing upwards.
#include <map>

#include "platform/Event.h"
#include "platform/Math.h"

namespace kestrin {

struct SwipeEvent {
  vec2 Position{0, 0};  // where the finger is now
  vec2 Delta{0, 0};     // movement since the previous event of this swipe
  int FingerCount = 1;  // fingers on the screen
  // When the input event happened, seconds: the window's own stamp, or the game clock for a
  // fed touch. Strokes measure their speed with it, so a slow frame rate changes nothing.
  double Time = 0;
  // Made with the mouse standing in for a finger (pixels on a desk are not a finger's).
  bool Mouse = false;
};

// Twist: degrees turned since the previous twist event, counter-clockwise positive.
// Pinch: how much the finger distance changed since the previous pinch event, in pixels,
// always positive (pinch out = fingers apart, pinch in = fingers together).
struct GestureSettings {
  float MinimumSwipeDistance = 8;  // pixels a finger travels before a swipe starts
  float MinimumTwistDegrees = 3;   // turn of the two fingers before a twist starts
  float MinimumPinchLength = 10;   // change of distance before a pinch starts, pixels
};

class Gestures {
 public:
  static Event<const SwipeEvent&>& OnSwipeStart();
  static Event<const SwipeEvent&>& OnSwipeMove();
  static Event<const SwipeEvent&>& OnSwipeEnd();
  static Event<float>& OnTwist();
  static Event<float>& OnPinchIn();
  static Event<float>& OnPinchOut();
  // Every finger has been lifted.
  static Event<>& OnTouchUp();

  static GestureSettings& Settings();
};

// Turns raw touches into gestures. One finger swipes; with two fingers down the pair twists
// and pinches (both may be reported; the listener decides which owns the touch). Once a second
// finger has landed nothing swipes again until every finger is up.
class GestureRecognizer {
 public:
  // The finger id the desktop mapping gives the mouse's left button.
  static constexpr long long MouseFinger = -1;
  // `time` is the event's own time in seconds (see SwipeEvent::Time).
  void Down(long long finger, vec2 position, double time = 0);
  void Move(long long finger, vec2 position, double time = 0);
  void Up(long long finger, vec2 position, double time = 0);
  void Reset();
  int FingerCount() const { return static_cast<int>(fingers.size()); }
  bool Swiping() const { return swiping; }

 private:
  struct Finger {
    vec2 start;
    vec2 position;
  };
  void EndSwipe(vec2 position, double time);
  SwipeEvent Swipe(vec2 position, vec2 delta, int fingers, double time) const;
  void TrackPair();

  std::map<long long, Finger> fingers;
  long long swipeFinger = 0;
  bool swiping = false;
  bool pairSeen = false;  // a second finger came down during this touch
  bool twisting = false;
  bool pinching = false;
  float pairAngle = 0;
  float pairDistance = 0;
  float twistSum = 0;
  float pinchSum = 0;
  vec2 lastSwipePosition{0, 0};
};

}  // namespace kestrin
