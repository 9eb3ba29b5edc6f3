#include "input/SwipeInput.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Gestures.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"

namespace kestrin {

namespace {
// A broken event (a NaN from a driver) counts as no movement rather than poisoning the throw.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }
}  // namespace

void SwipeInput::Reset() {
  Complete = false;
  stroking = false;
  StartPositionScreen = {0, 0};
  EndPositionScreen = {0, 0};
}

void SwipeInput::OnEnable() {
  if (subscribed) return;
  startToken = Gestures::OnSwipeStart().Add([this](const SwipeEvent& e) { SwipeStart(e); });
  moveToken = Gestures::OnSwipeMove().Add([this](const SwipeEvent& e) { SwipeMove(e); });
  endToken = Gestures::OnSwipeEnd().Add([this](const SwipeEvent& e) { SwipeEnd(e); });
  subscribed = true;
}

void SwipeInput::Unsubscribe() {
  if (!subscribed) return;
  Gestures::OnSwipeStart().Remove(startToken);
  Gestures::OnSwipeMove().Remove(moveToken);
  Gestures::OnSwipeEnd().Remove(endToken);
  subscribed = false;
}

void SwipeInput::OnDisable() { Unsubscribe(); }
void SwipeInput::OnDestroy() { Unsubscribe(); }

void SwipeInput::SwipeStart(const SwipeEvent& e) {
  if (!Enabled) return;
  StartPositionScreen = previousPosition = e.Position;
  stroking = true;
}

void SwipeInput::SwipeMove(const SwipeEvent& e) {
  if (!Enabled) return;
  lastSegment = e.Position - previousPosition;
  previousPosition = e.Position;
}

void SwipeInput::SwipeEnd(const SwipeEvent& e) {
  // Only a stroke begun on the throw screen releases: the end of an aiming drag that began
  // before the swipe was shown measures nothing.
  if (!Enabled || !stroking) return;
  stroking = false;
  EndPositionScreen = e.Position;
  const float dy = EndPositionScreen.y - StartPositionScreen.y;
  const float dx = Finite(EndPositionScreen.x - StartPositionScreen.x);
  if (!(dy > 0)) return;
  // The window reports its height; before it has, fall back to the UI's screen.
  float height = static_cast<float>(Input::ScreenHeight());
  if (!(height > 0)) height = Ui::ScreenSize().y;
  // With no screen at all any upward stroke is a full one, never a division by zero.
  const float reach = 0.75f * height;
  const float base = reach > 0 ? std::clamp(dy / reach, 0.0f, 1.0f) : 1.0f;
  Modifier = base - 0.2f * (1.0f - std::clamp(Finite(lastSegment.y) / 40.0f, 0.0f, 1.0f));
  HorizontalModifier = -std::clamp(dx / 100.0f, -1.0f, 1.0f);
  Complete = true;
}

}  // namespace kestrin
