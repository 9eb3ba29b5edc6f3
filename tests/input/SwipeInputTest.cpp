#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "input/SwipeInput.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/input/Gestures.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"

namespace kestrin {
namespace {

// An 800-pixel-high screen: a full-power stroke is 600 pixels.
class SwipeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    Input::Reset();
    Input::SetScreen(1280, 800, 0);
    swipe = World::Get().CreateObject("ThrowSwipeInput")->AddComponent<SwipeInput>();
    swipe->Enabled = true;
  }
  void TearDown() override {
    World::Get().Reset();
    Input::SetScreen(0, 0, 0);
  }
  // A stroke through the gesture layer's events: start, moves to `points`, end at the last.
  void Stroke(vec2 start, std::initializer_list<vec2> points) {
    Gestures::OnSwipeStart().Raise(SwipeEvent{start, {0, 0}, 1});
    vec2 last = start;
    for (vec2 p : points) {
      Gestures::OnSwipeMove().Raise(SwipeEvent{p, p - last, 1});
      last = p;
    }
    Gestures::OnSwipeEnd().Raise(SwipeEvent{last, {0, 0}, 1});
  }
  SwipeInput* swipe = nullptr;
};

TEST_F(SwipeTest, PowerAndSidewaysErrorFromTheStroke) {
  struct Case {
    const char* name;
    float dy, lastMove, dx;
    float modifier, horizontal;
  };
  const Case cases[] = {
      {"full height, fast finish", 600, 40, 0, 1.0f, 0.0f}, {"full height, last move 20", 600, 20, 0, 0.9f, 0.0f},
      {"full height, stopped", 600, 0, 0, 0.8f, 0.0f},      {"beyond full height", 900, 60, 0, 1.0f, 0.0f},
      {"half height, fast", 300, 50, 0, 0.5f, 0.0f},        {"short and slow goes negative", 30, 0, 0, -0.15f, 0.0f},
      {"drift right 100", 600, 40, 100, 1.0f, -1.0f},       {"drift right 250", 600, 40, 250, 1.0f, -1.0f},
      {"drift left 50", 600, 40, -50, 1.0f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const vec2 start{400, 100};
    const vec2 end = start + vec2(c.dx, c.dy);
    Stroke(start, {start + vec2(c.dx * 0.5f, c.dy - c.lastMove), end});
    ASSERT_TRUE(swipe->Complete);
    EXPECT_NEAR(swipe->Modifier, c.modifier, 1e-5f);
    EXPECT_NEAR(swipe->HorizontalModifier, c.horizontal, 1e-5f);
    EXPECT_EQ(swipe->StartPositionScreen, start);
    EXPECT_EQ(swipe->EndPositionScreen, end);
  }
}

TEST_F(SwipeTest, StrokesThatReleaseNothing) {
  struct Case {
    const char* name;
    bool enabled;
    float dy;
  };
  for (const Case& c : {Case{"ends below its start", true, -200}, Case{"ends level", true, 0},
                        Case{"meter is the input", false, 600}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    swipe->Enabled = c.enabled;
    Stroke({400, 300}, {{400, 300 + c.dy * 0.5f}, {400, 300 + c.dy}});
    EXPECT_FALSE(swipe->Complete);
    EXPECT_FLOAT_EQ(swipe->Modifier, 1.0f);
  }
}

TEST_F(SwipeTest, ResetKeepsTheStrokeValues) {
  Stroke({400, 100}, {{450, 380}, {480, 400}});
  ASSERT_TRUE(swipe->Complete);
  const float m = swipe->Modifier, h = swipe->HorizontalModifier;
  swipe->Reset();
  EXPECT_FALSE(swipe->Complete);
  EXPECT_EQ(swipe->StartPositionScreen, vec2(0, 0));
  EXPECT_EQ(swipe->EndPositionScreen, vec2(0, 0));
  EXPECT_EQ(swipe->Modifier, m);
  EXPECT_EQ(swipe->HorizontalModifier, h);
}

TEST_F(SwipeTest, AFingerOnTheScreenThrowsThroughTheGestureLayer) {
  Input::TouchDown(7, {600, 100});
  for (float y = 150; y <= 700; y += 50) Input::TouchMove(7, {620, y});
  Input::TouchUp(7, {620, 700});
  ASSERT_TRUE(swipe->Complete);
  EXPECT_NEAR(swipe->Modifier, 1.0f, 1e-5f);  // 600 up, last move 50
  EXPECT_NEAR(swipe->HorizontalModifier, -0.2f, 1e-5f);
}

// The same finger movement sampled at 10, 30 and 60 frames a second on the fixed-step clock: a
// steady stroke, and one that slows down at the end, each throw with one power at every rate.
TEST_F(SwipeTest, TheSameStrokeThrowsTheSameAtTenThirtyAndSixtyFramesASecond) {
  struct Stroke {
    const char* name;
    float (*y)(double t);  // height above the start after t seconds, over 0.6 s
    float modifier;
  };
  // 900 px/s is 15 px per sixtieth of a second: 0.2 x (1 - 15/40) off a 540/600 stroke.
  const Stroke strokes[] = {
      {"steady", [](double t) { return static_cast<float>(900 * t); }, 0.9f - 0.2f * (1 - 15.0f / 40.0f)},
      // Speed 1200 px/s falling to 600 px/s at the end (10 px per sixtieth).
      {"slowing", [](double t) { return static_cast<float>(1200 * t - 500 * t * t); }, 0.9f - 0.2f * (1 - 10.0f / 40.0f)},
  };
  for (const Stroke& stroke : strokes) {
    for (int fps : {10, 30, 60}) {
      SCOPED_TRACE(std::string(stroke.name) + " at " + std::to_string(fps) + " fps");
      SetUp();
      Time::Reset();
      const double dt = 1.0 / fps;
      const int frames = static_cast<int>(std::lround(0.6 / dt));
      const vec2 start{600, 100};
      Input::TouchDown(3, start);
      for (int i = 1; i <= frames; ++i) {
        Time::Advance(dt);
        const vec2 at = start + vec2(0, stroke.y(i * dt));
        if (i < frames) Input::TouchMove(3, at);
        else Input::TouchUp(3, at);
      }
      ASSERT_TRUE(swipe->Complete);
      // The slowing stroke's end speed is measured over the last frame, so coarse frames see a
      // little more of its faster past: within a hundredth of the power.
      EXPECT_NEAR(swipe->Modifier, stroke.modifier, 0.011f);
    }
  }
}

TEST_F(SwipeTest, NoScreenSizeAndBrokenEventsStayFinite) {
  Input::SetScreen(0, 0, 0);
  Ui::SetScreenSize(0, 0);
  Stroke({10, 10}, {{10, 12}});
  ASSERT_TRUE(swipe->Complete);
  EXPECT_TRUE(std::isfinite(swipe->Modifier));
  swipe->Reset();
  Input::SetScreen(1280, 800, 0);
  const float nan = std::nanf("");
  Stroke({10, 10}, {{nan, nan}, {10, 40}});
  EXPECT_TRUE(swipe->Complete);
  EXPECT_TRUE(std::isfinite(swipe->Modifier));
  EXPECT_TRUE(std::isfinite(swipe->HorizontalModifier));
}

TEST_F(SwipeTest, ListensOnlyWhileTheComponentIsEnabled) {
  swipe->SetEnabled(false);
  Stroke({400, 100}, {{400, 700}});
  EXPECT_FALSE(swipe->Complete);
  swipe->SetEnabled(true);
  Stroke({400, 100}, {{400, 700}});
  EXPECT_TRUE(swipe->Complete);
  World::Get().DestroyImmediate(&swipe->Object());
  Stroke({400, 100}, {{400, 700}});  // no handler left behind to call a dead component
  EXPECT_EQ(Gestures::OnSwipeEnd().Count(), 0u);
}

}  // namespace
}  // namespace kestrin
