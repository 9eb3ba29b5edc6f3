// The hole behind the menu: built in stages with the loading bar between them, looked at from
// the tee or the basket, and handed to the hole session when play is pressed.
#include <algorithm>
#include <cmath>

#include "cameras/CoreCamera.h"
#include "cameras/CoreCameraManager.h"
#include "cameras/HoleCameraPreset.h"
#include "cameras/HoleCameraStartPreset.h"
#include "cameras/PlayMenuBasketCameraPreset.h"
#include "core/LogManager.h"
#include "holegen/HoleCode.h"
#include "holeplay/CodeCourse.h"
#include "multiplayer/AvatarManager.h"
#include "multiplayer/MultiplayerManager.h"
#include "formulas/Utility.h"
#include "holegen/HoleEngine.h"
#include "menus/PlayMenuManager.h"
#include "menus/PlayMenuWidgets.h"
#include "persistence/DataAccess.h"
#include "platform/Time.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiText.h"

namespace kestrin {

using namespace playmenu;

namespace {
// Waits between the stages of the menu's build, so each stage lands on a later frame and the
// loading screen draws in between.
constexpr double kStageWait = 0.0001;

vec3 FocusOf(const Handle<SceneObject>& focus, const SceneObject& fallback) {
  return focus ? focus->GetTransform().Position() : fallback.GetTransform().Position();
}

void SetSlider(const Handle<UiSlider>& slider, float value) {
  if (slider) slider->SetValueWithoutNotify(value);
}
}  // namespace

std::vector<int> PlayMenuManager::OpenRealBiomes() {
  std::vector<int> open;
  for (const BiomeData& b : DataAccess::GetRealBiomes())
    if (b.Open && b.BiomeTypeId >= 0) open.push_back(b.BiomeTypeId);
  return open;
}

std::optional<int> PlayMenuManager::DrawRandomBiome() {
  const std::vector<int> open = OpenRealBiomes();
  // Never a draw from an empty list: no open biome means no random hole.
  if (open.empty()) return std::nullopt;
  return open[static_cast<size_t>(rand.Next(0, static_cast<int>(open.size())))];
}

void PlayMenuManager::RefreshHoleEngine(bool notify) {
  // One build at a time: a build still running is stopped, engine stages and all, so two
  // builds never share the hole generator.
  previewRoutine.Stop();
  engineBuild.Stop();
  ++buildsStarted;
  previewRoutine = StartRoutine(BuildHoleAsync(notify));
}

void PlayMenuManager::StopPreview() {
  previewRoutine.Stop();
  engineBuild.Stop();
  demoReelRoutine.Stop();
  loadHoleRoutine.Stop();
  Show(LoadingScreen, false);
}

bool PlayMenuManager::PreviewBuilding() const { return previewRoutine.IsRunning(); }

void PlayMenuManager::ShowPreviewBuildStage(float done, const std::string& next) {
  // The engine's stages fill the last fifth of the bar.
  SetSlider(LoadingSlider, 0.8f + 0.2f * done);
  SetText(LoadingStageText, next.empty() ? "" : "Building " + next);
}

Routine PlayMenuManager::BuildHoleAsync(bool notify) {
  RoundEngine* rounds = RoundEngine::Instance();
  HoleEngine* engine = HoleEngine::Instance();
  RoundData& round = rounds->CurrentRound;
  const ThrowMode mode = rounds->CurrentThrowMode;

  // Stage 1: the cover.
  Show(LoadingScreen, true);
  LogManager::Write("BuildHoleAsync: Tee:" + LengthName(round.CurrentTeeLength) +
                    "Basket:" + LengthName(round.CurrentBasketLength));
  const bool startedRound = mode == ThrowMode::PracticeRound && round.RoundStatus != -1;
  Show(RoundScorecardBackButton, !startedRound);
  Show(RoundScorecardLoadingImage, startedRound);
  Show(RoundScorecardPanel, startedRound);
  SetText(CurrentHoleDistanceText, "");
  SetText(HoleInfoCurrentBiomeText, "");
  SetText(LoadingStageText, "");
  SetSlider(LoadingSlider, 0.2f);
  co_await Seconds(kStageWait);

  // Stage 2: the backdrop while no hole exists yet.
  if (engine->Tees.empty())
    Show(BackgroundImage, true);
  else
    LoadHoleCamera(false);
  SetSlider(LoadingSlider, 0.4f);
  co_await Seconds(kStageWait);

  // Stage 3: which hole.
  const int64_t ticks = WallClock::Ticks();
  rand.Reseed(static_cast<int32_t>(static_cast<uint32_t>(ticks) ^ static_cast<uint32_t>(ticks >> 32)));
  int biomeTypeId = -1;
  if (mode == ThrowMode::PracticeRound && CodeCourse::IsCodeRound(round)) {
    LogManager::Write("Building Hole - Course Code Round.");
    CurrentCourse = CodeCourse::Of(round);
    if (CurrentCourse->Holes.empty()) {
      LogManager::Write("BuildHoleAsync: the course code does not read; nothing to build.");
      Show(LoadingScreen, false);
      co_return;
    }
    const int number = std::clamp(round.CurrentHoleNumber, 1, CurrentCourse->HoleCount);
    const HoleRequest hole = CodeCourse::Request(CourseCode::Parse(round.CourseCode), number);
    CodeCourse::UseHoleLengths(round, number);
    CurrentHole = hole.Hole;
    biomeTypeId = hole.BiomeTypeId;
    Show(RefreshHoleEngineButton, false);
    Show(ManualSeedButton, false);
    SetText(CurrentHoleNumberCaptionText, "Hole");
    SetText(CurrentHoleNumberText, std::to_string(number) + " of " + std::to_string(CurrentCourse->HoleCount));
    SetText(CurrentCourseTeeValueText, LengthName(round.CurrentTeeLength));
    SetText(CurrentCourseBasketValueText, LengthName(round.CurrentBasketLength));
  } else if (mode == ThrowMode::PracticeRound) {
    LogManager::Write("Building Hole - Practice Round.");
    CurrentCourse = DataAccess::GetCourse(round.CourseId);
    const std::vector<Hole>& holes = CurrentCourse->Holes;
    if (holes.empty()) {
      LogManager::Write("BuildHoleAsync: the course has no holes; nothing to build.");
      Show(LoadingScreen, false);
      co_return;
    }
    const int number = std::clamp(round.CurrentHoleNumber, 1, static_cast<int>(holes.size()));
    CurrentHole = holes[static_cast<size_t>(number - 1)];
    biomeTypeId = CurrentCourse->BiomeTypeId;
    Show(RefreshHoleEngineButton, false);
    Show(ManualSeedButton, false);
    SetText(CurrentHoleNumberCaptionText, "Hole");
    SetText(CurrentHoleNumberText, std::to_string(round.CurrentHoleNumber));
  } else {
    LogManager::Write("Building Hole - Quick Play.");
    CurrentHole = Hole();
    CurrentHole.HoleId = -1;
    CurrentHole.HoleName = "New Hole";
    CurrentHole.HoleNumber = round.CurrentHoleNumber;
    // Formed in single precision, as every device forms it: 0 <= seed <= 1,000,000,000.
    const float draw = static_cast<float>(rand.NextDouble());
    CurrentHole.HoleSeed = ManualSeed != -1 ? ManualSeed : static_cast<int>(std::floor(draw * 1000000000.0f));
    if (round.CurrentBiomeTypeId == -1) {
      // With no open biome there is nothing to play; the preview shows the first landscape.
      biomeTypeId = DrawRandomBiome().value_or(0);
    } else {
      biomeTypeId = round.CurrentBiomeTypeId;
    }
    SetText(CurrentHoleNumberCaptionText, "Seed");
    SetText(CurrentHoleNumberText, std::to_string(CurrentHole.HoleSeed));
    Show(ManualSeedButton, true);
  }
  SetText(HoleInfoCurrentBiomeText, BiomeName(biomeTypeId));
  SetSlider(LoadingSlider, 0.6f);
  co_await Seconds(kStageWait);

  // Stages 4 and 5: the request.
  HoleRequest request;
  request.Hole = CurrentHole;
  request.BiomeTypeId = biomeTypeId;
  request.Tee = static_cast<TeeLength>(round.CurrentTeeLength);
  request.Basket = static_cast<BasketLength>(round.CurrentBasketLength);
  request.RealCourse = buildRealCourse;
  SetSlider(LoadingSlider, 0.8f);
  co_await Seconds(kStageWait);

  // Stage 6: the engine's own stages, one a frame.
  engineBuild = StartRoutine(engine->BuildHoleStaged(
      request, [this](float done, const std::string& next) { ShowPreviewBuildStage(done, next); }, kStageWait));
  co_await WaitFor(engineBuild);
  if (engine->NextBuildStage() < HoleEngine::BuildStageCount()) {
    LogManager::Write("BuildHoleAsync: the hole build ended early; the last hole stays.");
    Show(LoadingScreen, false);
    co_return;
  }
  SetSlider(LoadingSlider, 1.0f);

  // Stage 7: show it.
  FinishPreviewBuild(notify);
  ++buildsFinished;
  co_await NextFrame();
}

void PlayMenuManager::FinishPreviewBuild(bool notify) {
  HoleEngine* engine = HoleEngine::Instance();
  if (!engine->Tees.empty() && !engine->Baskets.empty() && engine->Tees.front() && engine->Baskets.front()) {
    const Tee& tee = *engine->Tees.front();
    const Basket& basket = *engine->Baskets.front();
    const float distance = glm::length(FocusOf(basket.Focus, basket.Object()) - FocusOf(tee.Focus, tee.Object()));
    SetText(CurrentHoleDistanceText, std::to_string(static_cast<int>(std::floor(Utility::UnitsToDistance(distance)))));
  }
  // The hole's code, to hand on; the fixed hole and the lab have none.
  std::string code = "-";
  if (!engine->BuildRealCourse && engine->Seed != HoleEngine::LabSeed && engine->CurrentBiomeTypeId >= 0 &&
      engine->CurrentBiomeTypeId <= 7) {
    HoleCode hole;
    hole.Seed = engine->Seed;
    hole.BiomeTypeId = engine->CurrentBiomeTypeId;
    hole.Tee = engine->CurrentTeeLength;
    hole.Basket = engine->CurrentBasketLength;
    code = hole.Text();
  }
  SetText(CurrentHoleCodeText, code);
  CurrentCameraView = PlayMenuCameraView::HoleCamera;
  LoadHoleCamera(false);
  Show(BackgroundImage, false);
  Show(LoadingScreen, false);
  Show(RoundScorecardPanel, false);
  if (RoundEngine::Instance()->CurrentThrowMode == ThrowMode::QuickPlay) Show(RefreshHoleEngineButton, true);
  RefreshThrowButton();
  if (!engine->Tees.empty() && engine->Tees.front()) {
    AvatarManager* avatars = AvatarManager::Instance();
    if (!engine->Baskets.empty() && engine->Baskets.front()) avatars->SetAvatarLookTarget(&engine->Baskets.front()->Object());
    const Tee& first = *engine->Tees.front();
    avatars->MoveLocalAvatar((first.SpawnPoint ? *first.SpawnPoint : first.Object()).GetTransform().Position());
  }
  if (notify) MultiplayerManager::Instance()->NewHoleGenerated();
}

CoreCamera* PlayMenuManager::CameraRig() {
  if (!rig && CoreCameraManager::Instantiated()) rig = CoreCameraManager::Instance()->CoreCamera;
  return rig.Get();
}

bool PlayMenuManager::PreviewPoses(SceneObject*& tee, SceneObject*& teeFocus, SceneObject*& basketFocus) const {
  if (!HoleEngine::Instantiated()) return false;
  HoleEngine* engine = HoleEngine::Instance();
  if (engine->Tees.empty() || engine->Baskets.empty() || !engine->Tees.front() || !engine->Baskets.front()) return false;
  Tee& first = *engine->Tees.front();
  Basket& basket = *engine->Baskets.front();
  tee = &first.Object();
  teeFocus = first.Focus ? first.Focus.Get() : tee;
  basketFocus = basket.Focus ? basket.Focus.Get() : &basket.Object();
  return true;
}

void PlayMenuManager::LoadPreviewView(PlayMenuCameraView view, bool bump) {
  CoreCamera* camera = CameraRig();
  SceneObject *tee = nullptr, *teeFocus = nullptr, *basketFocus = nullptr;
  if (!camera || !PreviewPoses(tee, teeFocus, basketFocus)) return;
  switch (view) {
    case PlayMenuCameraView::BasketCam:
      // From the basket back towards the tee.
      camera->LoadPreset(PlayMenuBasketCameraPreset(basketFocus, teeFocus));
      break;
    // On the tee's focus, the height the hole session's tee views hang on: from the pad
    // itself the tee sign beside it fills the low view on many holes.
    case PlayMenuCameraView::HoleCameraStart:
      // A close snap at the tee, then the hole framing eased into from there.
      camera->LoadPreset(HoleCameraStartPreset(teeFocus, basketFocus, basketFocus));
      camera->Bump();
      camera->LoadPreset(HoleCameraPreset(teeFocus, basketFocus, basketFocus));
      return;
    case PlayMenuCameraView::HoleCamera:
      camera->LoadPreset(HoleCameraPreset(teeFocus, basketFocus, basketFocus));
      break;
  }
  if (bump) camera->Bump();
}

void PlayMenuManager::LoadHoleCamera(bool basketView) {
  LoadPreviewView(basketView ? PlayMenuCameraView::BasketCam : PlayMenuCameraView::HoleCamera, !basketView);
}

void PlayMenuManager::HolePreiewCamera() {
  Click();
  HoleEngine* engine = HoleEngine::Instance();
  if (engine->Tees.empty() || engine->Baskets.empty()) return;
  if (CurrentCameraView == PlayMenuCameraView::BasketCam) {
    CurrentCameraView = PlayMenuCameraView::HoleCameraStart;
    LoadPreviewView(PlayMenuCameraView::HoleCameraStart, true);
    Show(PlayMenuPanel, true);
    Show(FlyByPanel, false);
  } else {
    CurrentCameraView = PlayMenuCameraView::BasketCam;
    LoadPreviewView(PlayMenuCameraView::BasketCam, false);
    Show(PlayMenuPanel, false);
    Show(FlyByPanel, true);
  }
}

void PlayMenuManager::TokenInUp() {
  Click();
  buildRealCourse = !buildRealCourse;
  RefreshHoleEngine(false);
}

void PlayMenuManager::Field() {
  Good();
  if (LoadingHole()) return;  // one press starts the hole once
  loadHoleRoutine = StartRoutine(LoadHole());
}

Routine PlayMenuManager::LoadHole() {
  Show(LoadingScreen, true);
  co_await Seconds(kStageWait);
  // The hole played is the one on show: a build still running finishes first.
  if (PreviewBuilding()) co_await WaitFor(previewRoutine);
  AdvanceToHole();
}

void PlayMenuManager::AdvanceToHole() {
  RoundEngine* rounds = RoundEngine::Instance();
  if (rounds->CurrentThrowMode == ThrowMode::QuickPlay) {
    const RoundData kept = rounds->CurrentRound;
    rounds->Reset();
    rounds->CurrentRound.CurrentBiomeTypeId = kept.CurrentBiomeTypeId;
    rounds->CurrentRound.CurrentTeeLength = kept.CurrentTeeLength;
    rounds->CurrentRound.CurrentBasketLength = kept.CurrentBasketLength;
  } else if (rounds->CurrentThrowMode == ThrowMode::PracticeRound && rounds->CurrentRound.RoundId == -1) {
    rounds->StartRound();
  }
  LogManager::Write("PlayMenu: advancing to hole " + std::to_string(CurrentHole.HoleNumber) + " (seed " +
                    std::to_string(CurrentHole.HoleSeed) + ").");
  OnAdvanceToHole.Raise();
}

void PlayMenuManager::StartDemoReel() {
  Click();
  Show(DevPanel, false);
  Show(PlayMenuCanvas, false);
  Show(DemoReelCanvas, true);
  demoReelRoutine.Stop();
  demoReelRoutine = StartRoutine(DemoReel());
}

void PlayMenuManager::StopDemoReel() {
  Click();
  demoReelRoutine.Stop();
  Show(DevPanel, true);
  Show(PlayMenuCanvas, true);
  Show(DemoReelCanvas, false);
}

Routine PlayMenuManager::DemoReel() {
  co_await Seconds(0.001);
  while (true) {
    RefreshHoleEngine(false);
    co_await Seconds(6);
    LoadHoleCamera(true);
    co_await Seconds(10);
    // Eased back from the basket to the tee, not cut.
    LoadPreviewView(PlayMenuCameraView::HoleCamera, false);
    co_await Seconds(6);
  }
}

}  // namespace kestrin
