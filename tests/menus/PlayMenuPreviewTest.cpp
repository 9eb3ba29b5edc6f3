#include <vector>

#include "cameras/CameraPresetTable.h"
#include "cameras/CoreCameraAnchor.h"
#include "holegen/Basket.h"
#include "holegen/Tee.h"
#include "menus/PlayMenuFixture.h"
#include "platform/ui/UiSlider.h"

namespace kestrin::testing {
namespace {

class PlayMenuPreviewTest : public PlayMenuFixture {
 protected:
  HoleEngine& Engine() { return *HoleEngine::Instance(); }
};

TEST_F(PlayMenuPreviewTest, TheLoadingBarRisesStageByStageAndTheHoleShows) {
  menu->ManualSeed = 53235600;
  menu->OpenPlayMenu();
  auto* slider = Widget<UiSlider>("LoadingScreen/LoadingSlider");
  ASSERT_NE(slider, nullptr);
  std::vector<float> seen{slider->Value()};
  int frames = 0;
  while (menu->PreviewBuilding() && frames++ < 200) {
    // The cover stays up until the hole is whole (the routine then ends a frame later).
    if (seen.back() < 1.0f) {
      EXPECT_TRUE(Widget("LoadingScreen")->Visible());
    }
    loop.Step(1.0 / 60);
    if (slider->Value() != seen.back()) seen.push_back(slider->Value());
  }
  ASSERT_FALSE(menu->PreviewBuilding());
  // One step a frame: the menu's own stages, then one for each of the engine's.
  EXPECT_GE(frames, HoleEngine::BuildStageCount() + 4);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
  EXPECT_FLOAT_EQ(seen.back(), 1.0f);
  EXPECT_FALSE(Widget("LoadingScreen")->Visible());
  EXPECT_FALSE(Widget("PlayMenu/BackgroundImage")->Visible());
  EXPECT_EQ(Engine().Seed, 53235600);
  EXPECT_EQ(TextOf("PlayMenu/CurrentHoleNumberText"), "53235600");
  EXPECT_FALSE(TextOf("PlayMenu/CurrentHoleDistanceText").empty());
  EXPECT_NE(std::stoi(TextOf("PlayMenu/CurrentHoleDistanceText")), 0);
  EXPECT_EQ(menu->PreviewBuildsFinished(), 1);
  EXPECT_TRUE(Widget<UiButton>("PlayMenu/PlayButton")->IsInteractable());
}

// Switching while a build runs stops it, engine stages and all: only the last build ends and
// the hole on show is the last one asked for.
TEST_F(PlayMenuPreviewTest, ANewBuildStopsTheOneStillRunning) {
  menu->ManualSeed = 111;
  menu->OpenPlayMenu();
  Frames(6);  // well into the engine's stages
  ASSERT_TRUE(menu->PreviewBuilding());
  const int stageBefore = Engine().NextBuildStage();
  ASSERT_GT(stageBefore, 0);
  menu->ManualSeed = 222;
  menu->RefreshHoleEngine();
  menu->RefreshHoleEngine();  // twice in one frame: still one build
  FinishPreview();
  EXPECT_EQ(menu->PreviewBuildsStarted(), 3);
  EXPECT_EQ(menu->PreviewBuildsFinished(), 1);
  EXPECT_EQ(Engine().Seed, 222);
  EXPECT_EQ(Engine().NextBuildStage(), HoleEngine::BuildStageCount());
  EXPECT_EQ(TextOf("PlayMenu/CurrentHoleNumberText"), "222");
  // Nothing of the stopped builds runs on later.
  Frames(30);
  EXPECT_EQ(menu->PreviewBuildsFinished(), 1);
  EXPECT_EQ(Engine().Seed, 222);
}

// Play pressed while the preview is still building: the hole starts once the build is whole.
TEST_F(PlayMenuPreviewTest, StartingTheHoleWaitsForTheBuildInProgress) {
  menu->ManualSeed = 4321;
  menu->OpenPlayMenu();
  int raised = 0;
  bool wholeWhenRaised = false;
  menu->OnAdvanceToHole.Add([&] {
    ++raised;
    wholeWhenRaised =
        !menu->PreviewBuilding() && Engine().NextBuildStage() == HoleEngine::BuildStageCount() && Engine().Seed == 4321;
  });
  Frames(2);
  menu->Field();
  menu->Field();  // a second press does not start the hole twice
  Frames(3);
  EXPECT_EQ(raised, 0) << "the build is not done yet";
  FinishPreview();
  Frames(2);
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(wholeWhenRaised);
  // Quick play keeps its choices and stores no round.
  EXPECT_EQ(rounds->CurrentRound.RoundId, -1);
  EXPECT_EQ(rounds->CurrentRound.CurrentBiomeTypeId, -1);
}

TEST_F(PlayMenuPreviewTest, APracticeRoundStartsWhenItsFirstHoleIsPlayed) {
  PracticeOn(0);
  FinishPreview();
  const int before = DataAccess::GetRoundCount();
  int raised = 0;
  menu->OnAdvanceToHole.Add([&] { ++raised; });
  ASSERT_TRUE(Widget<UiButton>("PlayMenu/PlayButton")->Press());
  FinishPreview();
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(DataAccess::GetRoundCount(), before + 1);
  EXPECT_NE(rounds->CurrentRound.RoundId, -1);
  EXPECT_EQ(DataAccess::GetRoundInProgress().RoundId, rounds->CurrentRound.RoundId);
  // The hole handed on is the course's first.
  const Course course = DataAccess::GetCourse(0);
  EXPECT_EQ(Engine().CurrentHole.HoleSeed, course.Holes.front().HoleSeed);
  EXPECT_EQ(TextOf("PlayMenu/CurrentHoleNumberText"), "1");
}

// The preview looks through the scene's rig with the menu's presets: the hole view from behind
// the first tee's focus at the first basket's focus, jumped to once the hole is built; the fly-by from
// the basket's focus back to the tee's; back at the tee the close snap eases into the hole view.
TEST_F(PlayMenuPreviewTest, ThePreviewLoadsTheMenusCameraPresetsOnTheRig) {
  CoreCamera* rig = CoreCameraManager::Instance()->CoreCamera;
  ASSERT_NE(rig, nullptr);
  auto expectView = [&](const char* preset, SceneObject* anchor, SceneObject* target, SceneObject* look) {
    SCOPED_TRACE(preset);
    const CameraView& view = CameraPresetTable::Get().View(preset);
    EXPECT_FLOAT_EQ(rig->Distance, view.Distance);
    EXPECT_FLOAT_EQ(rig->Height, view.Height);
    EXPECT_FLOAT_EQ(rig->Offset, view.Offset);
    EXPECT_FLOAT_EQ(rig->Tilt, view.Tilt);
    EXPECT_FLOAT_EQ(rig->SlerpPositionSpeed, view.SlerpPositionSpeed);
    EXPECT_FLOAT_EQ(rig->SlerpRotationSpeed, view.SlerpRotationSpeed);
    EXPECT_EQ(rig->CheckGroundCollisions, view.CheckGroundCollisions);
    EXPECT_EQ(rig->CoreCameraAnchor->Anchor.Get(), &anchor->GetTransform());
    EXPECT_EQ(rig->CoreCameraAnchor->Target.Get(), &target->GetTransform());
    EXPECT_EQ(rig->LookTarget.Get(), look ? &look->GetTransform() : nullptr);
  };
  menu->OpenPlayMenu();
  FinishPreview();
  ASSERT_FALSE(Engine().Tees.empty());
  ASSERT_FALSE(Engine().Baskets.empty());
  SceneObject* teeFocus = Engine().Tees.front()->Focus.Get();
  SceneObject* basketFocus = Engine().Baskets.front()->Focus.Get();
  ASSERT_NE(teeFocus, nullptr);
  ASSERT_NE(basketFocus, nullptr);
  EXPECT_EQ(menu->CurrentCameraView, PlayMenuCameraView::HoleCamera);
  expectView("HoleCameraPreset", teeFocus, basketFocus, basketFocus);
  // Jumped there, without easing: where the view puts it from the pivot on the tee's focus (the
  // ground check, where a view has one, may only lift it).
  auto expectJumpedTo = [&](const char* preset) {
    SCOPED_TRACE(preset);
    const CameraView& view = CameraPresetTable::Get().View(preset);
    const Transform& pivot = *rig->CoreCameraAnchorTransform;
    EXPECT_NEAR(glm::length(pivot.Position() - teeFocus->GetTransform().Position()), 0, 1e-4f);
    const vec3 goal = pivot.Position() + pivot.Rotation() * vec3(view.Offset, view.Height, -view.Distance);
    const vec3 at = rig->GetTransform().Position();
    EXPECT_NEAR(at.x, goal.x, 1e-3f);
    EXPECT_NEAR(at.z, goal.z, 1e-3f);
    if (view.CheckGroundCollisions)
      EXPECT_GE(at.y, goal.y - 1e-3f);
    else
      EXPECT_NEAR(at.y, goal.y, 1e-3f);
  };
  expectJumpedTo("HoleCameraPreset");

  ASSERT_TRUE(Widget<UiButton>("PlayMenu/FlyByButton")->Press());
  expectView("PlayMenuBasketCameraPreset", basketFocus, teeFocus, nullptr);
  ASSERT_TRUE(Widget<UiButton>("FlyBy/FlyByBackButton")->Press());
  expectView("HoleCameraPreset", teeFocus, basketFocus, basketFocus);
  // The close snap was jumped to; the hole view eases on from there.
  expectJumpedTo("HoleCameraStartPreset");
}

TEST_F(PlayMenuPreviewTest, TheFlyBySwapsThePanelsAndComesBack) {
  menu->OpenPlayMenu();
  FinishPreview();
  ASSERT_TRUE(Widget<UiButton>("PlayMenu/FlyByButton")->Press());
  EXPECT_EQ(menu->CurrentCameraView, PlayMenuCameraView::BasketCam);
  EXPECT_FALSE(Widget("PlayMenu")->Visible());
  EXPECT_TRUE(Widget("FlyBy")->Visible());
  ASSERT_TRUE(Widget<UiButton>("FlyBy/FlyByBackButton")->Press());
  EXPECT_EQ(menu->CurrentCameraView, PlayMenuCameraView::HoleCameraStart);
  EXPECT_TRUE(Widget("PlayMenu")->Visible());
  EXPECT_FALSE(Widget("FlyBy")->Visible());
}

TEST_F(PlayMenuPreviewTest, TheDemoReelRebuildsUntilStopped) {
  menu->OpenPlayMenu();
  FinishPreview();
  menu->StartDemoReel();
  EXPECT_FALSE(Widget("PlayMenu")->Visible());
  EXPECT_TRUE(Widget("DemoReel/StopDemoReelButton")->Visible());
  Frames(3);
  EXPECT_TRUE(menu->PreviewBuilding());
  ASSERT_TRUE(Widget<UiButton>("DemoReel/StopDemoReelButton")->Press());
  EXPECT_FALSE(menu->DemoReelRunning());
  EXPECT_TRUE(Widget("PlayMenu")->Visible());
  EXPECT_FALSE(Widget("DemoReel/StopDemoReelButton")->Visible());
}

}  // namespace
}  // namespace kestrin::testing
