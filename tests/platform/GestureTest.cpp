/*
 * Drives a GestureRecognizer directly with finger positions and checks the order and the sums of
 * the gestures it raises. The recognizer sends to the global Gestures events, where a Recorder
 * component in the world listens and writes a log. The fixture resets the world and the gesture
 * settings before each test, so thresholds are the defaults. Positions are in pixels with y up,
 * and a finger keeps its id from Down through Move to Up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/World.h"
#include "platform/input/Gestures.h"

using namespace kestrin;

namespace {
// Records every gesture, subscribed while enabled as game components do.
struct Recorder : Component {
  std::vector<std::string> log;
  std::vector<SwipeEvent> swipes;
  float twist = 0, pinchOut = 0, pinchIn = 0;
  EventToken tokens[7] = {};

  // Each event has a fixed slot in tokens that OnDisable uses to remove it. Enabling again fills
  // the slots with new tokens, so the two lists must stay in the same order.
  void OnEnable() override {
    tokens[0] = Gestures::OnSwipeStart().Add([this](const SwipeEvent& e) { Swipe("start", e); });
    tokens[1] = Gestures::OnSwipeMove().Add([this](const SwipeEvent& e) { Swipe("move", e); });
    tokens[2] = Gestures::OnSwipeEnd().Add([this](const SwipeEvent& e) { Swipe("end", e); });
    tokens[3] = Gestures::OnTwist().Add([this](float a) { Note("twist", twist, a); });
    tokens[4] = Gestures::OnPinchIn().Add([this](float d) { Note("pinch in", pinchIn, d); });
    tokens[5] = Gestures::OnPinchOut().Add([this](float d) { Note("pinch out", pinchOut, d); });
    tokens[6] = Gestures::OnTouchUp().Add([this] { log.push_back("up"); });
  }
  void OnDisable() override {
    Gestures::OnSwipeStart().Remove(tokens[0]);
    Gestures::OnSwipeMove().Remove(tokens[1]);
    Gestures::OnSwipeEnd().Remove(tokens[2]);
    Gestures::OnTwist().Remove(tokens[3]);
    Gestures::OnPinchIn().Remove(tokens[4]);
    Gestures::OnPinchOut().Remove(tokens[5]);
    Gestures::OnTouchUp().Remove(tokens[6]);
  }
  // Logs each call, repeats included, and keeps the event so that positions and deltas can be
  // checked later.
  void Swipe(const char* what, const SwipeEvent& e) {
    log.push_back(std::string("swipe ") + what);
    swipes.push_back(e);
  }
  // Writes a name only when it differs from the last entry, so a run of twists is one log line
  // however many steps it took, while sum still adds each step.
  void Note(const char* what, float& sum, float v) {
    if (log.empty() || log.back() != what) log.push_back(what);
    sum += v;
  }
};

class GestureRecognition : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    Gestures::Settings() = GestureSettings{};
    rec = World::Get().CreateObject("Recorder")->AddComponent<Recorder>();
  }
  void TearDown() override { World::Get().Reset(); }
  GestureRecognizer g;
  Recorder* rec = nullptr;
};

using Log = std::vector<std::string>;

// Degrees run counter-clockwise from +x, so a growing angle is a positive twist.
vec2 OnCircle(vec2 centre, float radius, float degrees) {
  float r = glm::radians(degrees);
  return centre + radius * vec2(std::cos(r), std::sin(r));
}
}  // namespace

TEST_F(GestureRecognition, OneFingerSwipeStartsPastTheThresholdAndReportsEachMove) {
  g.Down(1, {100, 100});
  g.Move(1, {103, 102});  // under 8 pixels: still a touch
  EXPECT_TRUE(rec->log.empty());
  g.Move(1, {100, 150});
  g.Move(1, {110, 190});
  g.Up(1, {110, 230});
  EXPECT_EQ(rec->log, (Log{"swipe start", "swipe move", "swipe move", "swipe move", "swipe end", "up"}));
  // One start, three moves and one end; the touch-up carries no SwipeEvent and is only in the log.
  ASSERT_EQ(rec->swipes.size(), 5u);
  EXPECT_EQ(rec->swipes[0].Position, vec2(100, 100));  // the swipe starts where the finger landed
  // Measured from the landing point (100, 100), not from the small move to (103, 102) that raised
  // nothing.
  EXPECT_EQ(rec->swipes[1].Delta, vec2(0, 50));        // so no movement is lost
  EXPECT_EQ(rec->swipes[2].Delta, vec2(10, 40));
  EXPECT_EQ(rec->swipes[3].Delta, vec2(0, 40));  // lifting somewhere new is a last move
  EXPECT_EQ(rec->swipes[4].Position, vec2(110, 230));
  EXPECT_EQ(rec->swipes[1].FingerCount, 1);

  rec->log.clear();
  g.Down(2, {500, 500});
  g.Up(2, {500, 500});  // a tap is no swipe
  EXPECT_EQ(rec->log, Log{"up"});
}

TEST_F(GestureRecognition, TwoFingersTwistAndPinchAndEndAnyRunningSwipe) {
  vec2 c{400, 400};
  g.Down(1, c);
  g.Move(1, c + vec2(0, 30));
  g.Down(2, OnCircle(c + vec2(0, 30), 100, 0));
  // The second finger ends the swipe but sends no "up", since fingers are still down.
  EXPECT_EQ(rec->log, (Log{"swipe start", "swipe move", "swipe end"}));
  rec->log.clear();

  // Turn the second finger 2 degrees (under the threshold) then 10 more counter-clockwise.
  vec2 pivot = c + vec2(0, 30);
  g.Move(2, OnCircle(pivot, 100, 2));
  EXPECT_TRUE(rec->log.empty());
  g.Move(2, OnCircle(pivot, 100, 7));
  g.Move(2, OnCircle(pivot, 100, 12));
  EXPECT_EQ(rec->log, Log{"twist"});
  // The twist starts at the move to 7 degrees and counts from 0: 7 and then 5 more make 12.
  EXPECT_NEAR(rec->twist, 12, 1e-3);  // the turn made while recognising counts too

  // Spread the fingers by 60 pixels, then close them by 20.
  g.Move(2, OnCircle(pivot, 130, 12));
  g.Move(2, OnCircle(pivot, 160, 12));
  g.Move(2, OnCircle(pivot, 140, 12));
  // The distance goes 100, 130, 160 and then 140: 60 out and 20 in, kept in separate sums.
  EXPECT_NEAR(rec->pinchOut, 60, 1e-3);
  EXPECT_NEAR(rec->pinchIn, 20, 1e-3);

  // Lifting one finger is not lifting all; the finger left behind does not swipe.
  rec->log.clear();
  g.Up(2, OnCircle(pivot, 140, 12));
  // A move of 200 pixels, far past the swipe threshold, by a finger left over from a two-finger
  // gesture.
  g.Move(1, pivot + vec2(0, 200));
  EXPECT_TRUE(rec->log.empty());
  g.Up(1, pivot + vec2(0, 200));
  EXPECT_EQ(rec->log, Log{"up"});

  // The next touch swipes again.
  rec->log.clear();
  g.Down(3, c);
  g.Move(3, c + vec2(50, 0));
  EXPECT_EQ(rec->log, (Log{"swipe start", "swipe move"}));
}

TEST_F(GestureRecognition, TwistAcrossTheHalfTurnKeepsItsSign) {
  vec2 c{300, 300};
  g.Down(1, c);
  g.Down(2, OnCircle(c, 80, 176));
  g.Move(2, OnCircle(c, 80, 184));  // crosses 180: +8, not -352
  g.Move(2, OnCircle(c, 80, 170));
  // 176 to 184 is +8 and 184 to 170 is -14, together -6.
  EXPECT_NEAR(rec->twist, -6, 1e-3);
}

TEST_F(GestureRecognition, DisabledListenersHearNothing) {
  // Switching the object off runs the component's OnDisable, which takes its listeners out of the
  // events.
  rec->Object().SetActive(false);
  g.Down(1, {0, 0});
  g.Move(1, {0, 100});
  g.Up(1, {0, 100});
  EXPECT_TRUE(rec->log.empty());
  EXPECT_EQ(Gestures::OnSwipeMove().Count(), 0u);
  rec->Object().SetActive(true);
  g.Down(1, {0, 0});
  g.Up(1, {0, 0});
  // Only the new tap is heard; the swipe made while the recorder was off is not replayed.
  EXPECT_EQ(rec->log, Log{"up"});
}
