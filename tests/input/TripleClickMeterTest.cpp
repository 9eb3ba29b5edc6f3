#include <gtest/gtest.h>

#include <cmath>

#include "input/TripleClickMeter.h"
#include "platform/FrameLoop.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiSlider.h"

namespace kestrin {
namespace {

using S = TripleClickMeterState;

// The meter on a throw panel, with the button wired the way the hole session wires it: each
// press advances the meter by one state.
class MeterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    Time::Reset();
    Ui::SetScreenSize(1280, 720);
    auto* canvas = World::Get().CreateObject("Canvas")->AddComponent<UiCanvas>();
    SceneObject* panel = World::Get().CreateObject("TripleClickUI", &canvas->Object().GetTransform());
    auto* p = panel->AddComponent<UiPanel>();
    p->Color.a = 0;
    p->Stretch(0);
    meter = TripleClickMeter::Build(*panel);
    meter->ThrowButton->OnClick.Add([this] { Advance(); });
    loop = std::make_unique<FrameLoop>(World::Get());
    Frame();  // Start: the meter resets itself
  }
  void TearDown() override { World::Get().Reset(); }

  void Advance() {
    switch (meter->CurrentState) {
      case S::Idle:
        meter->ChangeState(S::Ready);
        break;
      case S::Ready:
        meter->ChangeState(S::Power);
        break;
      case S::Power:
        meter->ChangeState(S::Accuracy);
        break;
      case S::Accuracy:
        meter->ChangeState(S::Done);
        break;
      case S::Done:
        break;
    }
  }
  void Frame() { loop->Step(dt); }
  float Bar() const { return meter->Slider->Value(); }
  // Runs frames until `done` holds (at most `limit` seconds); the game time it took.
  template <typename Pred>
  double RunUntil(Pred done, double limit = 5) {
    const double start = Time::Now();
    while (!done()) {
      if (Time::Now() - start > limit) {
        ADD_FAILURE() << "timed out";
        break;
      }
      Frame();
    }
    return Time::Now() - start;
  }
  void Press() { ASSERT_TRUE(meter->PressThrowButton()); }
  bool Shown(const Handle<UiImage>& i) const { return i->Object().ActiveSelf(); }

  TripleClickMeter* meter = nullptr;
  std::unique_ptr<FrameLoop> loop;
  double dt = 0.01;
};

TEST_F(MeterTest, StartsIdleDraggableAndPressesThroughItsButton) {
  EXPECT_EQ(meter->CurrentState, S::Idle);
  EXPECT_FALSE(meter->Moving);
  EXPECT_FLOAT_EQ(Bar(), meter->MeterMaxValue);
  EXPECT_FLOAT_EQ(meter->Slider->Min, 0.4f);
  EXPECT_FALSE(Shown(meter->SetMarkImage));
  // A tap on the button's centre is the same press as the code's.
  Ui::Tap(meter->ThrowButton->ScreenRect().Center());
  EXPECT_EQ(meter->CurrentState, S::Ready);
  EXPECT_FLOAT_EQ(Bar(), meter->AccuracyMark);  // the marker waits at the bottom
  EXPECT_TRUE(Shown(meter->SetMarkImage));
  // A hidden button presses nothing.
  meter->ThrowButton->Object().SetActive(false);
  EXPECT_FALSE(meter->PressThrowButton());
  EXPECT_EQ(meter->CurrentState, S::Ready);
}

TEST_F(MeterTest, TheBarIsDraggedWithThePointerOnlyWhileIdle) {
  const UiRect r = meter->Slider->ScreenRect();
  const vec2 left{r.Min.x + 2, r.Center().y}, middle = r.Center();
  Ui::PointerDown(1, left);
  Ui::PointerMove(1, middle);
  Ui::PointerUp(1, middle);
  EXPECT_NEAR(Bar(), 0.7f, 0.01f);
  Press();  // Ready: the set value is where the drag left the bar, the mark at that place
  EXPECT_NEAR(meter->SetValue, 0.7f, 0.01f);
  EXPECT_NEAR(meter->SetMarkImage->ScreenRect().Center().x, middle.x, 1.0f);
  Ui::PointerDown(1, left);
  Ui::PointerMove(1, r.Max);
  Ui::PointerUp(1, r.Max);
  EXPECT_FLOAT_EQ(Bar(), meter->AccuracyMark);
}

// Bottom to top takes 0.6 s at rate 1; a putt takes off 0.0075 per Putting point; any other
// scale ignores Putting.
TEST_F(MeterTest, MarkerTimingUnderAFixedStep) {
  struct Case {
    double dt;
    ThrowScale scale;
    int putting;
    float rate;
  };
  const Case cases[] = {{0.01, ThrowScale::Drive, 0, 1.0f},    {0.02, ThrowScale::Drive, 0, 1.0f},
                        {0.005, ThrowScale::Drive, 40, 1.0f},  {0.01, ThrowScale::Putt, 0, 1.0f},
                        {0.01, ThrowScale::Putt, 20, 0.85f},   {0.004, ThrowScale::Putt, 40, 0.7f},
                        {0.01, ThrowScale::Approach, 20, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "dt " << c.dt << " scale " << static_cast<int>(c.scale) << " putting "
                                      << c.putting);
    SetUp();
    dt = c.dt;
    meter->CurrentThrowScale = c.scale;
    meter->PlayerPuttingValue = c.putting;
    Press();
    Press();  // Power: the marker starts after its short wait
    const double up = RunUntil([&] { return Bar() >= meter->MeterMaxValue; });
    const double expectedUp = 0.6 / c.rate;
    EXPECT_NEAR(up, expectedUp, 2.5 * c.dt);
    // Unpressed it turns, falls back and re-arms at the bottom.
    const double down = RunUntil([&] { return meter->CurrentState == S::Ready; });
    EXPECT_NEAR(up + down, 2 * expectedUp, 4.5 * c.dt);
  }
}

TEST_F(MeterTest, PowerPressAtTheTopAndAtTheBottom) {
  struct Case {
    const char* name;
    bool waitForTop;
    float power;
  };
  for (const Case& c : {Case{"top", true, 1.0f}, Case{"bottom", false, 0.4f}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    Press();
    Press();
    if (c.waitForTop) RunUntil([&] { return Bar() >= meter->MeterMaxValue; });
    const vec2 at = meter->Slider->HandlePosition();
    Press();
    EXPECT_EQ(meter->CurrentState, S::Accuracy);
    EXPECT_FLOAT_EQ(meter->PowerValue, c.power);
    EXPECT_TRUE(Shown(meter->PowerMarkImage));
    EXPECT_NEAR(meter->PowerMarkImage->ScreenRect().Center().x, at.x, 0.5f);
    EXPECT_TRUE(Shown(meter->AccuracyTargetImage));
    EXPECT_EQ(meter->AccuracyTargetImage->Color, meter->AccuracyTargetColorBold);
  }
}

TEST_F(MeterTest, AccuracyPressSetsTheAimErrorAndRunningOutThrowsStraight) {
  // Pressed at the top: (1.0 - 0.4) x 5 = 3.
  Press();
  Press();
  RunUntil([&] { return Bar() >= meter->MeterMaxValue; });
  Press();
  EXPECT_FLOAT_EQ(meter->PowerValue, 1.0f);
  Frame();
  Press();
  EXPECT_EQ(meter->CurrentState, S::Done);
  EXPECT_FALSE(meter->Complete);
  EXPECT_NEAR(meter->AccuracyValue, 1.0f, 0.02f);
  EXPECT_NEAR(meter->ThrowVarianceModifier(), 3.0f, 0.1f);
  EXPECT_TRUE(Shown(meter->AccuracyMarkImage));
  // Done ignores further steps: the marker stays put.
  const float frozen = Bar();
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_FLOAT_EQ(Bar(), frozen);

  // Left alone the accuracy phase runs out at the bottom: no aim error, power kept.
  SetUp();
  Press();
  Press();
  RunUntil([&] { return Bar() >= 0.8f; });
  Press();
  const float power = meter->PowerValue;
  RunUntil([&] { return meter->CurrentState == S::Done; });
  EXPECT_TRUE(meter->Complete);
  EXPECT_FLOAT_EQ(meter->AccuracyValue, 0.4f);
  EXPECT_FLOAT_EQ(meter->ThrowVarianceModifier(), 0.0f);
  EXPECT_FLOAT_EQ(meter->PowerValue, power);
}

TEST_F(MeterTest, AimErrorIsClampedToFive) {
  meter->MeterMaxValue = 3.0f;
  for (auto [accuracy, error] : {std::pair{0.4f, 0.0f}, {0.6f, 1.0f}, {3.0f, 5.0f}, {-1.0f, -5.0f}}) {
    meter->AccuracyValue = accuracy;
    EXPECT_NEAR(meter->ThrowVarianceModifier(), error, 1e-5f) << accuracy;
  }
}

TEST_F(MeterTest, PowerRunOutReArmsAtTheBottomKeepingTheSetMark) {
  meter->Slider->MoveTo(0.75f);
  Press();
  const vec2 mark = meter->SetMarkImage->ScreenRect().Center();
  Press();
  int frames = 0;
  bool sawIdle = false;
  RunUntil([&] {
    ++frames;
    sawIdle |= meter->CurrentState == S::Idle;
    return meter->CurrentState == S::Ready;
  });
  EXPECT_FALSE(sawIdle);  // Idle is passed through within the step, never seen by a frame
  EXPECT_GT(frames, 50);
  EXPECT_FLOAT_EQ(Bar(), meter->AccuracyMark);
  EXPECT_NEAR(meter->SetValue, 0.75f, 1e-5f);
  EXPECT_EQ(meter->SetMarkImage->ScreenRect().Center(), mark);
  EXPECT_TRUE(Shown(meter->SetMarkImage));
  EXPECT_FALSE(Shown(meter->PowerMarkImage));
  EXPECT_FALSE(Shown(meter->AccuracyTargetImage));
  EXPECT_FALSE(meter->Complete);
  EXPECT_FALSE(meter->Slider->Draggable);
  // Waiting re-armed: the marker does not move until the next press.
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_FLOAT_EQ(Bar(), meter->AccuracyMark);
  Press();
  EXPECT_EQ(meter->CurrentState, S::Power);
  RunUntil([&] { return Bar() > 0.5f; });
}

TEST_F(MeterTest, RefreshColoursTheBarByPace) {
  struct Case {
    ThrowPace pace;
    vec4 TripleClickMeter::*color;
  };
  for (const Case& c : {Case{ThrowPace::Power, &TripleClickMeter::PowerBackgroundColor},
                        Case{ThrowPace::Control, &TripleClickMeter::ControlBackgroundColor}}) {
    meter->Ascending = false;
    meter->ThrowPace = c.pace;
    meter->Refresh();
    EXPECT_TRUE(meter->Ascending);
    for (auto* image : {&meter->Fill, &meter->PowerAreaImage, &meter->PowerEndImage, &meter->AccuracyEndImage})
      EXPECT_EQ((*image)->Color, meter->*c.color);
  }
  EXPECT_NE(meter->PowerBackgroundColor, meter->ControlBackgroundColor);
}

TEST_F(MeterTest, ResetClearsAThrowAndTheLean) {
  Press();
  Press();
  RunUntil([&] { return Bar() >= 0.9f; });
  Press();
  RunUntil([&] { return meter->CurrentState == S::Done; });
  meter->LeanSlider->SetValue(0.3f);
  meter->Reset();
  EXPECT_EQ(meter->CurrentState, S::Idle);
  EXPECT_FALSE(meter->Complete);
  EXPECT_TRUE(meter->Ascending);
  EXPECT_FALSE(meter->Moving);
  EXPECT_FLOAT_EQ(meter->SetValue, meter->MeterMaxValue);
  EXPECT_FLOAT_EQ(Bar(), meter->MeterMaxValue);
  EXPECT_FLOAT_EQ(meter->LeanSlider->Value(), 0.0f);
  for (auto* image :
       {&meter->SetMarkImage, &meter->PowerMarkImage, &meter->AccuracyMarkImage, &meter->AccuracyTargetImage})
    EXPECT_FALSE(Shown(*image));
  EXPECT_EQ(meter->AccuracyTargetImage->Color, meter->AccuracyTargetColor);
  EXPECT_EQ(meter->AccuracyAreaImage->Color, meter->AccuracyAreaColor);
  // Entering Idle again (a new throw setup) makes the bar draggable and stops the marker.
  meter->ChangeState(S::Idle);
  EXPECT_TRUE(meter->Slider->Draggable);
}

}  // namespace
}  // namespace kestrin

namespace kestrin {
namespace {

TEST(MeterFirstFrame, APressBeforeTheMetersFirstFrameIsKept) {
  World::Get().Reset();
  Time::Reset();
  Ui::SetScreenSize(1280, 720);
  auto* canvas = World::Get().CreateObject("Canvas")->AddComponent<UiCanvas>();
  SceneObject* panel = World::Get().CreateObject("TripleClickUI", &canvas->Object().GetTransform());
  panel->AddComponent<UiPanel>()->Stretch(0);
  TripleClickMeter* meter = TripleClickMeter::Build(*panel);
  meter->ThrowButton->OnClick.Add([meter] { meter->ChangeState(TripleClickMeterState::Ready); });
  FrameLoop loop(World::Get());
  // Shown and pressed in the same frame, before the meter has had its first update.
  ASSERT_TRUE(meter->PressThrowButton());
  loop.Step(0.01);
  EXPECT_EQ(meter->CurrentState, TripleClickMeterState::Ready);
  World::Get().Reset();
}

}  // namespace
}  // namespace kestrin
