// What each state gives back when it is left: the swipe, the zoomed preview, the meter's
// setting, the preview line of a restarted hole, and where a disc at rest settles.
#include "flight/FlightLine.h"
#include "flight/StepFlyer.h"
#include "flight/Throw.h"
#include "holegen/HoleLayers.h"
#include "holeplay/HoleSessionFixture.h"
#include "input/SwipeInput.h"
#include "input/TouchController.h"
#include "platform/Physics.h"
#include "platform/Terrain.h"
#include "platform/input/Gestures.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"

namespace kestrin::testing {
namespace {

class HoleSessionControls : public HoleSessionFixture {
 protected:
  // One finger from `from` straight up by `height` pixels, its last move as long as the stroke.
  static void Stroke(vec2 from, float height) {
    const vec2 to = from + vec2(0, height);
    Gestures::OnSwipeStart().Raise(SwipeEvent{from, {0, 0}, 1});
    Gestures::OnSwipeMove().Raise(SwipeEvent{to, to - from, 1});
    Gestures::OnSwipeEnd().Raise(SwipeEvent{to, {0, 0}, 1});
  }
  bool Shown(const Handle<SceneObject>& o) const { return o && o->ActiveSelf(); }
  template <typename T>
  int Alive() const {
    return static_cast<int>(World::Get().FindObjectsOfType<T>(true).size());
  }
  // A throw that comes to rest outside the basket, then the next setup.
  void ThrowAndComeBack() {
    ThrowWithMeter();
    ASSERT_TRUE(Until([&] { return InState(HoleSceneState::ThrowResults) || InState(HoleSceneState::HoleResults); }));
    ASSERT_TRUE(InState(HoleSceneState::ThrowResults));
  }
};

TEST_F(HoleSessionControls, TheSwipeReadsStrokesOnlyOnTheThrowScreenThatShowsIt) {
  ASSERT_TRUE(Open(53235600, 0));
  const float reach = 0.75f * Ui::ScreenSize().y;
  session->OpenThrowInput();
  session->SwitchThrowInputMethod();
  ASSERT_TRUE(Shown(session->Screen.ThrowSwipeInput));
  Stroke({400, 100}, 0.8f * reach);
  ASSERT_TRUE(Until([&] { return InState(HoleSceneState::Flight); }, 5));
  EXPECT_FALSE(Shown(session->Screen.ThrowSwipeInput)) << "the swipe area goes with the throw screen";
  ASSERT_TRUE(Until([&] { return !InState(HoleSceneState::Flight); }));
  ASSERT_TRUE(InState(HoleSceneState::ThrowResults));
  EXPECT_FALSE(Shown(session->Screen.ThrowSwipeInput)) << "no swipe area over the throw results";

  session->NextThrow();
  ASSERT_TRUE(InState(HoleSceneState::PreThrow));
  EXPECT_FALSE(session->SwipeInput->Enabled);
  EXPECT_FALSE(Shown(session->Screen.ThrowSwipeInput));
  // An aiming drag of 40 pixels upwards in the throw setup is no throw ...
  Stroke({600, 300}, 40);
  EXPECT_FALSE(session->SwipeInput->Complete);
  // ... and neither is a drag begun in the setup and ended on the throw screen.
  Gestures::OnSwipeStart().Raise(SwipeEvent{{600, 100}, {0, 0}, 1});
  session->OpenThrowInput();
  ASSERT_TRUE(InState(HoleSceneState::ThrowInput));
  ASSERT_TRUE(session->SwipeInput->Enabled) << "the chosen swipe shows again on the throw screen";
  Gestures::OnSwipeEnd().Raise(SwipeEvent{{600, 100 + 0.8f * reach}, {0, 0}, 1});
  Frames(5);
  EXPECT_TRUE(InState(HoleSceneState::ThrowInput)) << "nothing flies until a stroke is made here";
  EXPECT_EQ(session->HoleThrows(), 1);

  // A stroke made on the throw screen still throws.
  Stroke({400, 100}, 0.8f * reach);
  EXPECT_TRUE(Until([&] { return InState(HoleSceneState::Flight); }, 5));
  EXPECT_GT(session->Player->Throw->ThrowPower, 0);
}

TEST_F(HoleSessionControls, RestartsKeepOnePreviewLineAndPointIntoTheNextHole) {
  ASSERT_TRUE(Open(53235600, 0));
  ASSERT_EQ(Alive<FlightLine>(), 1);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(session->QuitHoleOffered());
    session->QuitHole();
    Frame();
    session->PlayHole();
    Frame();
    EXPECT_EQ(Alive<FlightLine>(), 1) << "after restart " << i + 1;
    EXPECT_EQ(Alive<StepFlyer>(), 1) << "after restart " << i + 1;
  }
  // In the preview (no figure) nothing of the figure's line is left drawn.
  session->QuitHole();
  Frame();
  EXPECT_EQ(Alive<FlightLine>(), 0);
  session->PlayHole();
  session->CloseHole();
  ASSERT_TRUE(Open(42, 1));
  Frame();
  EXPECT_EQ(Alive<FlightLine>(), 1);
  EXPECT_EQ(Alive<StepFlyer>(), 1);
}

TEST_F(HoleSessionControls, ATapInFromTheZoomedPreviewGivesTheThrowButtonAndSliderBack) {
  ASSERT_TRUE(Open(53235600, 0));
  ThrowAndComeBack();
  session->Disc->GetTransform().SetPosition(BasketPosition() + vec3(0, 0, -2.5f));
  session->NextThrow();
  ASSERT_TRUE(session->WithinTapInDistance());
  TouchController* touch = session->touch.Get();
  UiButton* throwButton = session->TripleClickMeter->ThrowButton.Get();
  // Pinched out along the line: the zoomed view takes the throw button.
  touch->ZoomWithSlider(0.5f);
  ASSERT_TRUE(Shown(session->Screen.PreThrowZoomPanel));
  ASSERT_FALSE(throwButton->Object().ActiveSelf());
  session->TapIn();
  ASSERT_TRUE(InState(HoleSceneState::HoleResults));
  EXPECT_TRUE(throwButton->Object().ActiveSelf());
  EXPECT_FALSE(Shown(session->Screen.PreThrowZoomPanel));
  EXPECT_EQ(touch->ZoomSlider->Value(), 0.0f);
  EXPECT_EQ(session->Player->FlightLineStepFlyer->CurrentStep, 0);

  // The next hole's throw setup has its button, usable, and the slider at the start.
  session->CloseHole();
  ASSERT_TRUE(Open(42, 1));
  EXPECT_TRUE(throwButton->Object().ActiveInHierarchy());
  EXPECT_EQ(touch->ZoomSlider->Value(), 0.0f);
  EXPECT_TRUE(session->TripleClickMeter->PressThrowButton());
  EXPECT_TRUE(InState(HoleSceneState::ThrowInput));
}

TEST_F(HoleSessionControls, BackFromAnArmedMeterKeepsThePowerSettingAndTheLean) {
  ASSERT_TRUE(Open(53235600, 0));
  TripleClickMeter* meter = session->TripleClickMeter.Get();
  meter->Slider->SetValue(0.6f);
  session->Screen.LeanSlider->SetValue(0.25f);
  ASSERT_FLOAT_EQ(meter->SetValue, 0.6f);
  struct Case {
    const char* name;
    int presses;  // 1: armed, 2: the marker runs, 3: power taken
  };
  for (Case c : {Case{"armed", 1}, {"marker running", 2}, {"power taken", 3}}) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < c.presses; ++i) {
      ASSERT_TRUE(meter->PressThrowButton());
      Frames(3);
    }
    ASSERT_TRUE(InState(HoleSceneState::ThrowInput));
    session->BackToPreThrow();
    ASSERT_TRUE(InState(HoleSceneState::PreThrow));
    EXPECT_EQ(meter->CurrentState, TripleClickMeterState::Idle);
    EXPECT_FLOAT_EQ(meter->SetValue, 0.6f);
    EXPECT_FLOAT_EQ(meter->Slider->Value(), 0.6f);
    EXPECT_FLOAT_EQ(session->Screen.LeanSlider->Value(), 0.25f);
    EXPECT_FLOAT_EQ(session->LeanTranslation, 0.5f);
    EXPECT_FLOAT_EQ(session->Player->Throw->ThrowPower, 0.6f * 50);
    EXPECT_FALSE(meter->Complete);
    EXPECT_FALSE(meter->PowerMarkImage && meter->PowerMarkImage->Object().ActiveSelf());
  }
}

TEST_F(HoleSessionControls, ADiscAtRestSettlesOnTheTerrainNotOnWhatStandsOverIt) {
  ASSERT_TRUE(Open(53235600, 0));
  ThrowAndComeBack();
  SceneObject* disc = session->Disc.Get();
  const vec3 at = disc->GetTransform().Position();
  // A basket's tilted lid right over the disc, on the everyday layer of the scene's objects.
  SceneObject* lid = World::Get().CreateObject("TiltedLid");
  lid->GetTransform().SetPositionAndRotation(at + vec3(0, 0.6f, 0), Euler(0, 0, 40));
  lid->AddComponent<BoxCollider>(vec3(2, 0.1f, 2), vec3(0, 0, 0));
  Physics::SyncTransforms();
  disc->GetTransform().SetRotation(QuatIdentity);
  session->SwitchState(HoleSceneState::ThrowResults);  // the bookkeeping again, over the lid

  RaycastHit ground;
  ASSERT_TRUE(Physics::Raycast(at + Vec3::Up, Vec3::Down, ground, 2.0f, HoleLayers::TerrainMask));
  const vec3 up = disc->GetTransform().Up();
  EXPECT_NEAR(glm::dot(up, glm::normalize(ground.Normal)), 1.0f, 1e-3f) << "up " << up.x << " " << up.y << " " << up.z;
}

}  // namespace
}  // namespace kestrin::testing
