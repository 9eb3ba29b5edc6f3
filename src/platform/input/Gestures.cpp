/*
 * Turns raw finger positions into swipe, twist, pinch and touch-up events, raised on static Event
 * objects. Down, Move and Up keep a map of the fingers on the screen. A lone finger drives a
 * swipe, and a second one ends it and hands over to the pair measured in TrackPair. A touch lasts
 * from the Down that finds the map empty to the Up that empties it again, and pairSeen carries the
 * hand-over through that whole span.
 */
#include "platform/input/Gestures.h"

#include <cmath>

namespace kestrin {

// Built on the first call, so a subscriber that runs during static initialisation still finds a
// constructed event.
Event<const SwipeEvent&>& Gestures::OnSwipeStart() {
  static Event<const SwipeEvent&> e;
  return e;
}
Event<const SwipeEvent&>& Gestures::OnSwipeMove() {
  static Event<const SwipeEvent&> e;
  return e;
}
Event<const SwipeEvent&>& Gestures::OnSwipeEnd() {
  static Event<const SwipeEvent&> e;
  return e;
}
Event<float>& Gestures::OnTwist() {
  static Event<float> e;
  return e;
}
Event<float>& Gestures::OnPinchIn() {
  static Event<float> e;
  return e;
}
Event<float>& Gestures::OnPinchOut() {
  static Event<float> e;
  return e;
}
Event<>& Gestures::OnTouchUp() {
  static Event<> e;
  return e;
}
GestureSettings& Gestures::Settings() {
  static GestureSettings s;
  return s;
}

namespace {
// Brings an angle into (-180, 180]. A pair turning from 179 to -179 degrees differs by -358, which
// wraps to a turn of 2.
float WrapDegrees(float a) {
  while (a > 180) a -= 360;
  while (a <= -180) a += 360;
  return a;
}
}  // namespace

SwipeEvent GestureRecognizer::Swipe(vec2 position, vec2 delta, int count, double time) const {
  SwipeEvent e{position, delta, count};
  e.Time = time;
  e.Mouse = swipeFinger == MouseFinger;
  return e;
}

void GestureRecognizer::Down(long long finger, vec2 position, double time) {
  // A repeated Down counts as a move, so the finger keeps its original start.
  if (fingers.count(finger)) return Move(finger, position, time);
  fingers[finger] = Finger{position, position};
  if (fingers.size() == 1 && !pairSeen) {
    swipeFinger = finger;
    lastSwipePosition = position;
    return;
  }
  // A second finger: the swipe (if any) ends where its finger is, and the pair takes over.
  if (swiping) EndSwipe(fingers[swipeFinger].position, time);
  pairSeen = true;
  if (fingers.size() == 2) {
    twisting = pinching = false;
    twistSum = pinchSum = 0;
    TrackPair();
  }
}

// Needs at least two fingers. The map is ordered by id, so the same pair is measured in the same
// direction each time and its angle does not flip by 180 degrees.
void GestureRecognizer::TrackPair() {
  auto a = fingers.begin();
  auto b = std::next(a);
  vec2 d = b->second.position - a->second.position;
  pairAngle = std::atan2(d.y, d.x) * 57.29577951308232f;
  pairDistance = glm::length(d);
}

void GestureRecognizer::Move(long long finger, vec2 position, double time) {
  auto it = fingers.find(finger);
  if (it == fingers.end()) return;
  it->second.position = position;
  const GestureSettings& settings = Gestures::Settings();

  if (fingers.size() == 1 && !pairSeen && finger == swipeFinger) {
    if (!swiping) {
      if (glm::length(position - it->second.start) < settings.MinimumSwipeDistance) return;
      swiping = true;
      // Makes the first move event cover the whole recognised travel: a finger going from x 0 to x
      // 9 reports a delta of 9.
      lastSwipePosition = it->second.start;
      Gestures::OnSwipeStart().Raise(Swipe(it->second.start, {0, 0}, 1, time));
    }
    SwipeEvent e = Swipe(position, position - lastSwipePosition, 1, time);
    lastSwipePosition = position;
    Gestures::OnSwipeMove().Raise(e);
    return;
  }

  if (fingers.size() != 2) return;  // three or more fingers make no gesture
  float oldAngle = pairAngle, oldDistance = pairDistance;
  TrackPair();
  float turn = WrapDegrees(pairAngle - oldAngle);
  float stretch = pairDistance - oldDistance;

  if (!twisting) {
    twistSum += turn;
    if (std::fabs(twistSum) >= settings.MinimumTwistDegrees) {
      twisting = true;
      turn = twistSum;  // the turn made while recognising is not lost
    }
  }
  if (twisting && turn != 0) Gestures::OnTwist().Raise(turn);

  if (!pinching) {
    pinchSum += stretch;
    if (std::fabs(pinchSum) >= settings.MinimumPinchLength) {
      pinching = true;
      stretch = pinchSum;
    }
  }
  if (pinching && stretch > 0) Gestures::OnPinchOut().Raise(stretch);
  if (pinching && stretch < 0) Gestures::OnPinchIn().Raise(-stretch);
}

// Called while the swiping finger is still in the map: the count is 2 when a second finger
// interrupts, 1 on a plain lift.
void GestureRecognizer::EndSwipe(vec2 position, double time) {
  swiping = false;
  SwipeEvent e = Swipe(position, position - lastSwipePosition, static_cast<int>(fingers.size()), time);
  Gestures::OnSwipeEnd().Raise(e);
}

void GestureRecognizer::Up(long long finger, vec2 position, double time) {
  auto it = fingers.find(finger);
  if (it == fingers.end()) return;
  if (position != it->second.position) Move(finger, position, time);
  if (swiping && finger == swipeFinger) EndSwipe(position, time);
  fingers.erase(finger);
  if (fingers.size() < 2) twisting = pinching = false;
  // The two fingers left may be a different pair, so it is measured afresh; otherwise the jump in
  // angle and distance would be raised as a gesture.
  if (fingers.size() == 2) {
    twistSum = pinchSum = 0;
    TrackPair();
  }
  if (fingers.empty()) {
    pairSeen = false;
    Gestures::OnTouchUp().Raise();
  }
}

// Raises nothing; a caller that wants listeners told raises touch up itself, as
// Input::CancelTouches does.
void GestureRecognizer::Reset() {
  fingers.clear();
  swiping = pairSeen = twisting = pinching = false;
  twistSum = pinchSum = 0;
  swipeFinger = 0;
}

}  // namespace kestrin
