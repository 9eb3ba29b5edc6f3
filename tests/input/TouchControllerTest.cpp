/*
 * Drives a TouchController through swipes, twists, pinches and two sliders, then reads back the
 * turns of three scene objects, the preview step and the slider values. Most gestures are raised
 * straight on the Gestures events; the mouse, finger and wheel cases enter through Input and pass
 * the gesture layer first. SetUp rebuilds the whole scene, so table tests call it again for each
 * case and start from zero angles and counters. The controller's touch state links the gestures:
 * the first one to act holds the touch until OnTouchUp frees it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "flight/StepFlyer.h"
#include "input/TouchController.h"
#include "options/OptionsManager.h"
#include "platform/World.h"
#include "platform/input/Gestures.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSlider.h"

namespace kestrin {
namespace {

// Angle of `q` about `axis` when it is a pure turn about that axis, degrees.
float TurnAbout(quat q, vec3 axis) {
  // Axis times angle is a rotation vector, so its dot product with the expected axis is a signed
  // angle: a turn the other way has the opposite axis and comes out negative. A turn about a
  // different axis would lose part of its size here, so callers pass the axis they expect.
  const vec3 v = glm::axis(q) * glm::angle(q);
  return glm::degrees(glm::dot(v, axis));
}

class TouchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    Input::Reset();
    // The density comes from the dpi member, so a test changes dpi and calls SetUp again to try
    // another screen. It is set before the controller is added, and ScreenDPI is checked without
    // running a frame in between.
    Input::SetScreen(1280, 720, dpi);
    // The options object is shared between tests, so both sensitivities are put back here;
    // otherwise a value set by one table case would leak into the next.
    OptionsManager::Instance()->TwistSensitivity = 0.5f;
    OptionsManager::Instance()->PinchSensitivity = 0.5f;
    World& w = World::Get();
    body = w.CreateObject("Player");
    arm = w.CreateObject("Arm", &body->GetTransform());
    hand = w.CreateObject("Hand", &arm->GetTransform());
    step = w.CreateObject("FlightLineStepFlyer")->AddComponent<StepFlyer>();
    zoomSlider = w.CreateObject("ZoomSlider")->AddComponent<UiSlider>();
    angleSlider = w.CreateObject("DiscAngleSlider")->AddComponent<UiSlider>();
    touch = w.CreateObject("Touch")->AddComponent<TouchController>();
    touch->SwipeHorizontalTransform = body;
    touch->SwipeVerticalTransform = arm;
    touch->TwistTransform = hand;
    touch->FlightLineStepFlyer = step;
    touch->ZoomSlider = zoomSlider;
    touch->DiscAngleSlider = angleSlider;
    // Binding comes after both slider fields are assigned, because from here on the tests expect
    // slider changes to reach the controller and gestures to move the sliders.
    touch->BindSliders();
    zooms = exits = 0;
    touch->OnZoom.Add([this] { ++zooms; });
    touch->OnExitZoom.Add([this] { ++exits; });
  }
  void TearDown() override {
    World::Get().Reset();
    Input::SetScreen(0, 0, 0);
  }
  // Raises the event without going through Input, so the delta arrives exactly as given. The
  // position is the same for each call; the tests vary the delta and the finger count.
  void Swipe(vec2 delta, int fingers = 1) { Gestures::OnSwipeMove().Raise(SwipeEvent{{500, 300}, delta, fingers}); }

  float dpi = 512;
  SceneObject *body = nullptr, *arm = nullptr, *hand = nullptr;
  StepFlyer* step = nullptr;
  UiSlider *zoomSlider = nullptr, *angleSlider = nullptr;
  TouchController* touch = nullptr;
  int zooms = 0, exits = 0;
};

TEST_F(TouchTest, ScreenDensityWithZeroMeaningUnknown) {
  struct Case {
    float reported, used;
  };
  // Zero, a negative number and NaN all fall back to 512, while real densities pass through
  // unchanged. A NaN let through would fail the equality check, since NaN equals nothing.
  const Case cases[] = {{0, 512}, {-3, 512}, {std::numeric_limits<float>::quiet_NaN(), 512}, {160, 160}, {326, 326}};
  for (const Case& c : cases) {
    EXPECT_EQ(TouchController::DpiOrDefault(c.reported), c.used) << c.reported;
    dpi = c.reported;
    SetUp();
    EXPECT_EQ(touch->ScreenDPI, c.used) << c.reported;
    // A swipe of one inch at that density turns the body by the speed, never by NaN.
    Swipe({c.used, 0});
    EXPECT_NEAR(TurnAbout(body->GetTransform().LocalRotation(), Vec3::Up), 10.0f, 1e-3f) << c.reported;
  }
}

TEST_F(TouchTest, OneFingerSwipeTurnsTheBodyAndTiltsTheArm) {
  // The body turns 10 degrees per inch: 256 pixels at 512 per inch is 0.5 inch, so 5 degrees.
  Swipe({256, 0});  // half an inch right
  EXPECT_NEAR(TurnAbout(body->GetTransform().LocalRotation(), Vec3::Up), 5.0f, 1e-3f);
  Swipe({0, 512});  // an inch up raises the arm
  EXPECT_NEAR(TurnAbout(arm->GetTransform().LocalRotation(), Vec3::Right), -10.0f, 1e-3f);
  EXPECT_EQ(touch->CurrentTouchState, TouchState::Swipe);

  // The state is still Swipe from the strokes above, so what stops the next swipe is its finger
  // count and not another gesture holding the touch. The rotations are compared exactly, as an
  // ignored swipe must not touch them at all.
  const quat b = body->GetTransform().LocalRotation(), a = arm->GetTransform().LocalRotation();
  Swipe({512, 512}, 2);  // two fingers never swipe
  touch->EnableInput(false);
  Swipe({512, 512});
  EXPECT_EQ(body->GetTransform().LocalRotation(), b);
  EXPECT_EQ(arm->GetTransform().LocalRotation(), a);
}

// A desk is not a phone: a 1,000-pixel drag of the mouse turns the thrower 100 degrees, where a
// finger's 1,000 pixels on this 512-DPI screen turn it under 20.
TEST_F(TouchTest, TheMouseAimsByPixelsWhileFingersKeepTheirInches) {
  // The mouse finger gives 0.1 degree per pixel whatever the density. The release is at the last
  // move's position and adds no distance, so the travel is 1200 - 200 = 1000 pixels.
  Input::TouchDown(GestureRecognizer::MouseFinger, {200, 300});
  for (int x = 250; x <= 1200; x += 50) Input::TouchMove(GestureRecognizer::MouseFinger, {static_cast<float>(x), 300});
  Input::TouchUp(GestureRecognizer::MouseFinger, {1200, 300});
  EXPECT_NEAR(TurnAbout(body->GetTransform().LocalRotation(), Vec3::Up), 100.0f, 1e-2f);

  // A fresh scene puts the body back at no turn, so the finger's angle is not added to the mouse's
  // 100 degrees.
  SetUp();
  Input::TouchDown(5, {200, 300});
  for (int x = 250; x <= 1200; x += 50) Input::TouchMove(5, {static_cast<float>(x), 300});
  Input::TouchUp(5, {1200, 300});
  EXPECT_NEAR(TurnAbout(body->GetTransform().LocalRotation(), Vec3::Up), 1000.0f / 512.0f * 10.0f, 1e-2f);
}

TEST_F(TouchTest, TwistRollsTheDiscWithTheSensitivityAndStopsAtNinety) {
  struct Case {
    float sensitivity;
    float twist;
    int events;
    float angle;
  };
  // Each unit of twist rolls the disc by 3.1 + 1.8 x sensitivity degrees: 10 units give 31 at 0,
  // 40 at 0.5 and 49 at 1. Three events at 0.5 add up to 120 and stop at 90, with the same limit
  // on the negative side.
  const Case cases[] = {{0.5f, 10, 1, 40}, {1.0f, 10, 1, 49},   {0.0f, 10, 1, 31},
                        {0.5f, 10, 3, 90}, {0.5f, -10, 3, -90}, {0.5f, -5, 1, -20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.sensitivity << " " << c.twist << " x" << c.events);
    SetUp();
    OptionsManager::Instance()->TwistSensitivity = c.sensitivity;
    for (int i = 0; i < c.events; ++i) Gestures::OnTwist().Raise(c.twist);
    EXPECT_NEAR(touch->CurrentDiscAngle, c.angle, 1e-4f);
    EXPECT_NEAR(TurnAbout(hand->GetTransform().LocalRotation(), Vec3::Forward), c.angle, 1e-2f);
    // The slider maps -90..90 degrees onto 0..1, so a roll of 40 shows as 130 / 180, about 0.722.
    EXPECT_NEAR(angleSlider->Value(), (c.angle + 90) / 180, 1e-5f);
    EXPECT_EQ(touch->CurrentTouchState, TouchState::Twist);
  }
}

TEST_F(TouchTest, DiscAngleSliderSetsTheRoll) {
  // The inverse of the mapping above: angle = value x 180 - 90, so 0.25 gives -45 and the middle
  // is flat.
  for (auto [value, angle] : {std::pair{1.0f, 90.0f}, {0.0f, -90.0f}, {0.25f, -45.0f}, {0.5f, 0.0f}}) {
    angleSlider->SetValue(value);
    EXPECT_NEAR(touch->CurrentDiscAngle, angle, 1e-4f) << value;
    EXPECT_NEAR(TurnAbout(hand->GetTransform().LocalRotation(), Vec3::Forward), angle, 1e-2f) << value;
  }
}

TEST_F(TouchTest, OneGestureOwnsTheTouchUntilTheFingersLift) {
  Gestures::OnTwist().Raise(5);
  Swipe({512, 0});
  // On its own this pinch would count: 5000 / 512 is about 9.77 inches, and at 0.25 steps per inch
  // that rounds down to 2 steps. The step staying at 0 therefore shows that the twist holds the
  // touch.
  Gestures::OnPinchOut().Raise(5000);
  EXPECT_EQ(body->GetTransform().LocalRotation(), QuatIdentity);
  EXPECT_EQ(step->CurrentStep, 0);
  Gestures::OnTouchUp().Raise();
  EXPECT_EQ(touch->CurrentTouchState, TouchState::None);
  Swipe({512, 0});
  EXPECT_EQ(touch->CurrentTouchState, TouchState::Swipe);
  // With the swipe now holding the touch, the roll left by the first twist must stay exactly as it
  // was.
  const float angle = touch->CurrentDiscAngle;
  Gestures::OnTwist().Raise(5);
  EXPECT_EQ(touch->CurrentDiscAngle, angle);
}

// k = PinchSpeed - 12 + PinchSensitivity x 24 steps per inch; each event rounds down alone.
TEST_F(TouchTest, PinchWalksThePreviewAndSwitchesTheZoomedView) {
  struct Case {
    const char* name;
    float sensitivity;
    int startStep;
    bool out;
    float pixels;
    int step;
    int zooms, exits;
  };
  // With k at -2.15, one inch rounds down to -3, not -2, and the direction is applied after
  // rounding: out goes 10 to 7, in goes 10 to 13. Forty inches at 12.25 would be 490 steps and
  // stops at 200. OnZoom fires on leaving step 0 and OnExitZoom on coming back to it, so moves
  // between nonzero steps fire neither.
  const Case cases[] = {
      {"k 12.25: one inch out", 1.0f, 0, true, 512, 12, 1, 0},
      {"k 12.25: back in to 0", 1.0f, 12, false, 512, 0, 0, 1},
      {"k 12.25: far out stops at the end", 1.0f, 0, true, 512 * 40, 200, 1, 0},
      {"k 0.25: slow pinch moves nothing", 0.5f, 0, true, 512, 0, 0, 0},
      {"k 0.25: four inches is one step", 0.5f, 0, true, 2048, 1, 1, 0},
      {"k -2.15: out walks back", 0.4f, 10, true, 512, 7, 0, 0},
      {"k -2.15: in walks on", 0.4f, 10, false, 512, 13, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    OptionsManager::Instance()->PinchSensitivity = c.sensitivity;
    // Written directly to the field, so a case can begin inside the zoomed view without an OnZoom
    // being counted.
    step->CurrentStep = c.startStep;
    if (c.out)
      Gestures::OnPinchOut().Raise(c.pixels);
    else
      Gestures::OnPinchIn().Raise(c.pixels);
    EXPECT_EQ(step->CurrentStep, c.step);
    EXPECT_NEAR(zoomSlider->Value(), c.step / 200.0f, 1e-6f);
    EXPECT_EQ(zooms, c.zooms);
    EXPECT_EQ(exits, c.exits);
    EXPECT_EQ(touch->CurrentTouchState, TouchState::Pinch);
  }
}

TEST_F(TouchTest, ZoomSliderWalksThePreviewAndReturnsToTheNormalView) {
  zoomSlider->SetValue(0.5f);
  EXPECT_EQ(step->CurrentStep, 100);
  // Moving from step 100 to 50 stays inside the zoomed view, so the count of zooms remains 1.
  zoomSlider->SetValue(0.25f);
  EXPECT_EQ(step->CurrentStep, 50);
  EXPECT_EQ(zooms, 1);
  EXPECT_EQ(exits, 0);
  zoomSlider->SetValue(0.0f);
  EXPECT_EQ(step->CurrentStep, 0);
  EXPECT_EQ(exits, 1);
}

TEST_F(TouchTest, GesturesReachItOnlyWhileEnabled) {
  touch->SetEnabled(false);
  Gestures::OnTwist().Raise(10);
  Swipe({512, 0});
  EXPECT_EQ(touch->CurrentDiscAngle, 0.0f);
  EXPECT_EQ(body->GetTransform().LocalRotation(), QuatIdentity);
  touch->SetEnabled(true);
  Gestures::OnTwist().Raise(10);
  EXPECT_NEAR(touch->CurrentDiscAngle, 40.0f, 1e-4f);
  // The desktop mapping: the wheel pinches through the same layer.
  Gestures::OnTouchUp().Raise();
  // The touch-up before this frees the state held by the twist, or the wheel's pinch would be shut
  // out. Full sensitivity raises k from 0.25 to 12.25, so far fewer pixels make a whole step.
  OptionsManager::Instance()->PinchSensitivity = 1.0f;
  Input::Wheel({600, 300}, 5);
  EXPECT_NE(step->CurrentStep, 0);
}

}  // namespace
}  // namespace kestrin
