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

// The finger's last movement counts as it would over one frame at 60 frames a second: the
// stroke's speed is what matters, so the same stroke throws the same at any frame rate.
constexpr double kReferenceStep = 1.0 / 60.0;
constexpr double kKept = 0.25;  // seconds of moves kept for the measure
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
  recent.clear();
  recent.push_back({e.Time, e.Position});
  stroking = true;
}

void SwipeInput::SwipeMove(const SwipeEvent& e) {
  if (!Enabled) return;
  lastSegment = e.Position - previousPosition;
  previousPosition = e.Position;
  recent.push_back({e.Time, e.Position});
  while (recent.size() > 2 && e.Time - recent.front().time > kKept) recent.pop_front();
}

float SwipeInput::FinalMove() const {
  if (recent.size() >= 2) {
    const Sample& last = recent.back();
    // The newest earlier move at least one reference step back; else the oldest one kept.
    const Sample* reference = nullptr;
    for (auto it = recent.rbegin() + 1; it != recent.rend(); ++it) {
      reference = &*it;
      if (last.time - it->time >= kReferenceStep) break;
    }
    const double span = reference ? last.time - reference->time : 0;
    if (reference && span > 1e-6 && std::isfinite(span)) {
      const double speed = (last.position.y - reference->position.y) / span;
      return Finite(static_cast<float>(speed * kReferenceStep));
    }
  }
  // Moves without times (all at one instant): the last one as it came.
  return Finite(lastSegment.y);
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
  Modifier = base - 0.2f * (1.0f - std::clamp(FinalMove() / 40.0f, 0.0f, 1.0f));
  HorizontalModifier = -std::clamp(dx / 100.0f, -1.0f, 1.0f);
  Complete = true;
}

}  // namespace kestrin
