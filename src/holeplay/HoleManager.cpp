// Opening and closing a hole, its staged set-up, the state switch and the per-frame work.
#include "holeplay/CodeCourse.h"
#include "holeplay/HoleManager.h"

#include <cmath>
#include <cstdio>

#include "audio/KestrinAudio.h"
#include "core/LogManager.h"
#include "flight/FlightLine.h"
#include "flight/Flyer.h"
#include "flight/StepFlyer.h"
#include "formulas/Utility.h"
#include "holegen/Basket.h"
#include "holegen/ColorManager.h"
#include "holegen/HoleEngine.h"
#include "holegen/Tee.h"
#include "holeplay/HoleReplay.h"
#include "platform/ui/UiHandles.h"
#include "holeplay/RoundEngine.h"
#include "input/Player.h"
#include "input/SwipeInput.h"
#include "input/TouchController.h"
#include "input/TripleClickMeter.h"
#include "persistence/DataAccess.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiText.h"
#include "platform/ui/UiWorldLabel.h"
#include "progression/PlayerControl.h"
#include "progression/PlayerManager.h"

namespace kestrin {

// Carries a hole session from opening to closing. OpenHole hooks the match, zoom and level-up
// events, then goes straight to the round results or starts BuildHoleAsync, which fills the
// screens in stages, takes hole, tee and basket from HoleEngine and hands over to PlayHole.
// SwitchState undoes what the old state enabled, runs the new entry and raises OnStateEntered.
// Update's work is held back by two flags: Active, set by OpenHole and cleared by CloseHole, and
// setUp, false until the throw setup is entered. CloseHole stops routines and flight before it
// destroys the disc.
const char* ToString(HoleSceneState state) {
  switch (state) {
    case HoleSceneState::HolePreview:
      return "HolePreview";
    case HoleSceneState::PreThrow:
      return "PreThrow";
    case HoleSceneState::ThrowInput:
      return "ThrowInput";
    case HoleSceneState::Flight:
      return "Flight";
    case HoleSceneState::ThrowResults:
      return "ThrowResults";
    case HoleSceneState::HoleResults:
      return "HoleResults";
    case HoleSceneState::Discs:
      return "Discs";
    case HoleSceneState::RoundResults:
      return "RoundResults";
  }
  return "";
}

void HoleManager::Awake() {
  Singleton<HoleManager>::Awake();
  Show(Screen.HoleCanvas, false);
}

// The match and zoom handlers capture this object, so they must come off before it goes. The zoom
// pair is added at the first OpenHole and stays on across CloseHole, which leaves its removal to
// this method.
void HoleManager::OnDestroy() {
  UnsubscribeMatchEvents();
  if (touch) {
    touch->OnZoom.Remove(zoomToken);
    touch->OnExitZoom.Remove(exitZoomToken);
  }
  Singleton<HoleManager>::OnDestroy();
}

// Null when there is no engine, when the hole has no tee, or when the first tee's handle is empty;
// callers have to test the result.
Tee* HoleManager::FirstTee() const {
  HoleEngine* engine = HoleEngine::Instance();
  return engine && !engine->Tees.empty() ? engine->Tees.front().Get() : nullptr;
}

Basket* HoleManager::FirstBasket() const {
  HoleEngine* engine = HoleEngine::Instance();
  return engine && !engine->Baskets.empty() ? engine->Baskets.front().Get() : nullptr;
}

// The tee's own Focus object is preferred as a camera subject, with the tee object as the
// fallback. BasketFocus picks in the same way.
SceneObject* HoleManager::TeeFocus() const {
  Tee* t = CurrentTee.Get();
  return t ? (t->Focus ? t->Focus.Get() : &t->Object()) : nullptr;
}

SceneObject* HoleManager::BasketFocus() const {
  Basket* b = CurrentBasket.Get();
  return b ? (b->Focus ? b->Focus.Get() : &b->Object()) : nullptr;
}

// Without a rig the request is dropped, so state code can ask for framings unconditionally. Bump
// follows Load because it jumps to the framing just loaded.
void HoleManager::LoadShot(HoleCameraShot shot, SceneObject* anchor, SceneObject* target, SceneObject* look,
                           bool bump) {
  if (!Camera) return;
  Camera->Load(shot, anchor, target, look);
  if (bump) Camera->Bump();
}

int HoleManager::HoleThrows() const { return RoundEngine::Instance()->CurrentHoleResult.Throws; }

// A straight line in scene units, height difference included. It is also 0 when the thrower or the
// basket is absent, so 0 does not prove that the thrower is at the pin.
float HoleManager::SceneDistanceToPin() const {
  if (!Player || !CurrentBasket) return 0;
  return Magnitude(Player->GetTransform().Position() - CurrentBasket->GetTransform().Position());
}

// A second call does nothing while a subscription stands. MatchSide falls back to MatchLink::None,
// so the handlers have something to attach to without a match.
void HoleManager::SubscribeMatchEvents() {
  if (subscribedMatch) return;
  MatchLink& match = MatchSide();
  matchTokens[0] = match.OnRoundCompleted.Add([this] { CompleteRound(); });
  matchTokens[1] = match.OnForfeit.Add([this] { BackToPlayMenu(); });
  matchTokens[2] = match.OnReplayRequested.Add([this] { OpenReplayPanel(); });
  matchTokens[3] = match.OnInviteAccepted.Add([this] { DiscardCurrentRound(); });
  // The link and its lifetime are remembered because MatchSide may answer with another link later,
  // after SetMatch or once the match has expired.
  subscribedMatch = &match;
  subscribedLifetime = match.Lifetime();
}

// Tokens are handed back to the link that issued them, in the index order used when subscribing.
// The None link is exempt from the expiry test, so its handlers are removed in the ordinary way.
void HoleManager::UnsubscribeMatchEvents() {
  if (!subscribedMatch) return;
  // A match session already gone took its events with it.
  if (subscribedLifetime.expired() && subscribedMatch != &MatchLink::None()) {
    subscribedMatch = nullptr;
    return;
  }
  subscribedMatch->OnRoundCompleted.Remove(matchTokens[0]);
  subscribedMatch->OnForfeit.Remove(matchTokens[1]);
  subscribedMatch->OnReplayRequested.Remove(matchTokens[2]);
  subscribedMatch->OnInviteAccepted.Remove(matchTokens[3]);
  subscribedMatch = nullptr;
}

void HoleManager::OpenHole() {
  LogManager::Write("Opening Hole.");
  SubscribeMatchEvents();
  // The token test keeps a reopened hole from adding the zoom handlers twice.
  if (touch && !zoomToken) {
    zoomToken = touch->OnZoom.Add([this] { Zoom(); });
    exitZoomToken = touch->OnExitZoom.Add([this] { ExitZoom(); });
  }
  Show(Screen.HoleCanvas, true);
  if (touch) touch->TouchEnabled = true;
  Show(Screen.LoadingScreen, true);

  KestrinAudio* audio = KestrinAudio::Instance();
  audio->StopMusic();
  audio->PlayRandomHoleMusic();
  HoleEngine* engine = HoleEngine::Instance();
  engine->RefreshSkybox();
  engine->RefreshSun();

  PlayerManager* players = PlayerManager::Instance();
  players->CurrentPlayer = DataAccess::GetPlayerData();
  // The hole shows its own summary; grants made here animate on it.
  if (Screen.PlayerSummary && players->PlayerSummaryControl.Get() != Screen.PlayerSummary.Get()) {
    // The menus' summary is saved only while the current one is not the hole's own. Opening twice
    // would otherwise save the hole's summary here, and CloseHole would hand that back to the
    // menus.
    menuSummary = players->PlayerSummaryControl;
    players->PlayerSummaryControl = Screen.PlayerSummary;
  }
  players->BindPlayerControl();
  // One handler per open hole. It queues the level and starts the banner only if none is running;
  // a running banner finds the new level in the queue by itself.
  if (!levelUpToken)
    levelUpToken = players->OnLevelUp.Add([this](int level) {
      pendingLevelUps.push_back(level);
      if (!levelUpRoutine.IsRunning()) levelUpRoutine = StartRoutine(LevelUpBanner());
    });
  if (Screen.FPSText) Screen.FPSText->Object().SetActive(ShowFrameRate);

  // The flight watch waits for this hole's own throw setup: a state left over from a hole
  // closed in flight must not count here.
  setUp = false;
  // A finished round needs no hole on screen, so the build is skipped. Otherwise BuildHoleAsync
  // begins with a wait, which lets the rest of this method finish before the build touches the
  // panels.
  RoundEngine* rounds = RoundEngine::Instance();
  if (rounds->RoundOver)
    SwitchState(HoleSceneState::RoundResults);
  else
    buildRoutine = StartRoutine(BuildHoleAsync());

  SetText(Screen.HoleThrowsText, std::to_string(rounds->CurrentHoleResult.Throws));
  Show(Screen.TapInButton, false);
  // CloseHole does not undo a zoom, so a hole closed while zoomed is put right here.
  RestoreZoomedControls();
  if (TripleClickMeter) TripleClickMeter->Reset();
  MatchLink& match = MatchSide();
  if (match.IsConnected()) match.ShowRemoteAvatar(true);
  match.ShowLocalAvatar(false);
  if (Player && Player->FlightLine) Player->FlightLine->Activate();

  tappedIn = false;
  Active = true;
}

// Runs as a coroutine so that frames can be drawn between its stages while the loading screen is
// up. CloseHole stops it through buildRoutine. The tee and basket must be found before PlayHole
// runs.
Routine HoleManager::BuildHoleAsync() {
  co_await Seconds(0.01);

  ClearPanels();
  withinTapInDistance = false;
  CurrentThrowInputMethod = ThrowInputMethod::Meter;
  RoundEngine* rounds = RoundEngine::Instance();
  CurrentCourse = CodeCourse::Of(rounds->CurrentRound);
  BindScorecard(Screen.LoadingScorecard.Get());
  {
    ColorManager* colors = ColorManager::Instance();
    auto rgba = [](kestrin::Color c) { return vec4(c.r, c.g, c.b, c.a); };
    const int tee = rounds->CurrentRound.CurrentTeeLength, basket = rounds->CurrentRound.CurrentBasketLength;
    // Lengths 0 to 3 have a color; with any other value the mark keeps the one it has.
    if (UiImage* mark = Screen.TeeLengthImage.Get(); mark && tee >= 0 && tee <= 3)
      mark->Color = rgba(colors->TeeColor(tee));
    if (UiImage* mark = Screen.BasketLengthImage.Get(); mark && basket >= 0 && basket <= 3)
      mark->Color = rgba(colors->BasketColor(basket));
  }
  co_await Seconds(0.01);

  // The biome's picture behind the cover and its scorecard.
  const int biome = HoleEngine::Instance()->CurrentBiomeTypeId;
  // The biome id indexes Backgrounds directly. With five pictures, ids 0 to 4 pick one, while -1
  // or 5 leaves the images as they were.
  if (biome >= 0 && biome < static_cast<int>(Backgrounds.size()))
    for (const Handle<UiImage>& image : {Screen.LoadingBackgroundImage, Screen.ScorecardBackgroundImage})
      if (UiImage* i = image.Get()) i->Image = Backgrounds[static_cast<size_t>(biome)];
  // Opaque white is set only once a picture is present; an image without one keeps its color.
  if (UiImage* i = Screen.LoadingBackgroundImage.Get(); i && i->Image) i->Color = vec4(1);
  if (biome >= 0 && biome < static_cast<int>(Backgrounds.size()) && Screen.InGameHeaderImage)
    if (auto* i = Screen.InGameHeaderImage->GetComponent<UiImage>()) i->Image = Backgrounds[static_cast<size_t>(biome)];
  co_await Seconds(0.01);

  HoleEngine* engine = HoleEngine::Instance();
  CurrentHole = engine->CurrentHole;
  CurrentTee = FirstTee();
  CurrentBasket = FirstBasket();
  Show(Screen.LoadingScreen, false);
  BindHoleTexts();
  if (rounds->CurrentRound.HoleThrows > 0) {
    // A lie no throw could have left (not a number, off the terrain) would put the thrower
    // where the hole cannot be finished: the hole starts again from its tee.
    const vec2 lie = rounds->CurrentRound.CurrentPosition;
    const float size = static_cast<float>(engine->TerrainSize);
    // Both edges count as on the hole: with a TerrainSize of 500, (500, 0) is kept while (500.5,
    // 0) is refused. The test is written as "not inside", so a value that is not a number ends up
    // refused too.
    if (!(std::isfinite(lie.x) && std::isfinite(lie.y) && lie.x >= 0 && lie.x <= size && lie.y >= 0 &&
          lie.y <= size)) {
      LogManager::Write("HoleManager: the stored lie (" + std::to_string(lie.x) + ", " + std::to_string(lie.y) +
                        ") is off the hole; the hole restarts from its tee.");
      // The zero also makes h below 0, so the resume branch is skipped and play starts at the tee.
      rounds->CurrentRound.HoleThrows = 0;
      rounds->CurrentRound.CurrentPosition = vec2(0, 0);
    }
  }
  // Read before PlayHole, so the choice to resume rests on the stored count whatever PlayHole does
  // to it.
  const int h = rounds->CurrentRound.HoleThrows;
  PlayHole();
  if (h > 0) {
    // A resumed hole: a disc at the stored lie, which NextThrow walks the thrower to.
    SetText(Screen.HoleThrowsText, std::to_string(rounds->CurrentHoleResult.Throws));
    DestroyThrownDisc();
    SceneObject* disc = Templates::Instantiate(DiscTemplate, Object().GetWorld());
    // If the template yields no disc, Disc stays empty and NextThrow is still called.
    if (disc) {
      const vec2 lie = rounds->CurrentRound.CurrentPosition;
      // The lie is a ground position: its y is the scene's z, and the height comes from the
      // terrain. A lie of (120, 80) puts the disc at (120, ground height there, 80).
      disc->GetTransform().SetPosition(vec3(lie.x, engine->GetHeight(lie.x, lie.y), lie.y));
      Disc = disc;
    }
    NextThrow();
  }
}

// Undoes OpenHole, and the order matters: routines stop first, then the flight ends, then the disc
// is destroyed, and the menus get their summary back near the end.
void HoleManager::CloseHole() {
  LogManager::Write("Closing Hole.");
  MatchSide().Log();
  UnsubscribeMatchEvents();
  MatchSide().Log();
  // A build still waiting between stages would otherwise wake up and call PlayHole on a closed
  // hole.
  buildRoutine.Stop();
  // A hole left in flight ends its flight here: the flight state, the flight camera and the
  // delayed meter go with the disc, so nothing of it reaches the next hole.
  flightCameraRoutine.Stop();
  delayedMeterRoutine.Stop();
  // Has to come before DestroyThrownDisc, which clears DiscFlyer.
  if (DiscFlyer && DiscFlyer->Flying) DiscFlyer->StopFlight();
  HoleEngine::Instance()->EndFlight();
  Show(Screen.HoleCanvas, false);
  if (touch) touch->TouchEnabled = false;
  DestroyThrownDisc();
  if (Camera) Camera->ShowWind(false);
  MatchSide().ShowRemoteAvatar(false);
  MatchSide().ShowLocalAvatar(true);
  if (Player && Player->FlightLine) Player->FlightLine->Deactivate();
  PlayerManager* players = PlayerManager::Instance();
  if (levelUpToken) players->OnLevelUp.Remove(levelUpToken);
  levelUpToken = 0;
  levelUpRoutine.Stop();
  // Levels still waiting for a banner are dropped; left in the queue they would appear with the
  // next hole's first level-up.
  pendingLevelUps.clear();
  Show(Screen.LevelUpPanel, false);
  // The summary is handed back only if the hole's is still the current one, so a summary set by
  // someone else in the meantime is not overwritten.
  if (Screen.PlayerSummary && players->PlayerSummaryControl.Get() == Screen.PlayerSummary.Get()) {
    players->PlayerSummaryControl = menuSummary;
    if (PlayerControl* menu = menuSummary.Get()) menu->Object().SetActive(true);
    players->BindPlayerControl();
  }
  setUp = false;
  Active = false;
}

Routine HoleManager::LevelUpBanner() {
  // One banner per level crossed, in turn, so a grant that crosses three says so three times.
  while (!pendingLevelUps.empty()) {
    const int level = pendingLevelUps.front();
    // Taken off the queue before the wait, so a level added while the banner shows is picked up by
    // the next pass. Three levels at once take 3 x 1.6 = 4.8 seconds.
    pendingLevelUps.erase(pendingLevelUps.begin());
    SetText(Screen.LevelUpText, "Level up! Level " + std::to_string(level));
    Show(Screen.LevelUpPanel, true);
    co_await Seconds(1.6);
  }
  Show(Screen.LevelUpPanel, false);
}

// SwitchState calls this on each change of state, zoomed or not, so it has to leave an unzoomed
// screen as it should be.
void HoleManager::RestoreZoomedControls() {
  Show(Screen.PreThrowZoomPanel, false);
  if (TripleClickMeter && TripleClickMeter->ThrowButton) TripleClickMeter->ThrowButton->Object().SetActive(true);
  // Set without notifying, so resetting the slider does not run its change handlers.
  if (touch && touch->ZoomSlider) touch->ZoomSlider->SetValueWithoutNotify(0);
  if (Player && Player->FlightLineStepFlyer) Player->FlightLineStepFlyer->CurrentStep = 0;
}

void HoleManager::DestroyThrownDisc() {
  // The replay's copy goes with the disc it copies (closing the hole, the next throw setup).
  if (HoleReplay* replay = Replay.Get()) replay->Close();
  if (Disc) Object().GetWorld().Destroy(Disc.Get());
  // Both handles are cleared at once, so tests such as "if (Disc)" fail from here on, whenever the
  // world actually removes the object.
  Disc = Handle<SceneObject>();
  DiscFlyer = Handle<Flyer>();
}

// Takes the state as a number, 0 to 7 for the eight states. Anything else, such as -1 or 8, turns
// touch off and leaves the state and its panels alone.
void HoleManager::SwitchState(int state) {
  if (state < 0 || state > 7) {
    if (touch) touch->SetEnabled(false);
    return;
  }
  SwitchState(static_cast<HoleSceneState>(state));
}

// Clean-up comes before the entry, because the entry may enable the same controls again.
// CurrentHoleSceneState is not written here.
void HoleManager::SwitchState(HoleSceneState state) {
  if (touch) touch->SetEnabled(false);
  // Every way out of a state gives back what the state took: the swipe reads strokes only on
  // the throw screen that shows it (its entry enables it again), and a zoomed preview left by
  // a tap-in or a restart hands back the throw button and the slider.
  if (kestrin::SwipeInput* swipe = SwipeInput.Get()) {
    swipe->Enabled = false;
    swipe->Reset();
  }
  RestoreZoomedControls();
  switch (state) {
    case HoleSceneState::HolePreview:
      EnterHolePreview();
      break;
    case HoleSceneState::PreThrow:
      EnterPreThrow();
      break;
    case HoleSceneState::ThrowInput:
      EnterThrowInput();
      break;
    case HoleSceneState::Flight:
      EnterFlight();
      break;
    case HoleSceneState::ThrowResults:
      EnterThrowResults();
      break;
    case HoleSceneState::HoleResults:
      EnterHoleResults();
      break;
    case HoleSceneState::Discs:
      EnterDiscs();
      break;
    case HoleSceneState::RoundResults:
      EnterRoundResults();
      break;
    default:
      // A value outside the listed states returns before the event, so listeners are not told of a
      // state that was not entered.
      return;
  }
  // Raised after the entry has run, so listeners find the new state's panels and controls in
  // place.
  OnStateEntered.Raise(state);
}

void HoleManager::Update() {
  if (!Active) return;
  ++frameCount;
  dt += Time::DeltaTime();
  // With updateRate 4 the window is a quarter second. If 15 frames bring dt to 0.26, fps is 57.7,
  // the text reads "58", and 0.01 carries over into the next window.
  if (dt > 1.0f / updateRate) {
    fps = static_cast<float>(frameCount) / dt;
    dt -= 1.0f / updateRate;
    frameCount = 0;
    char text[16];
    std::snprintf(text, sizeof text, "%02d", static_cast<int>(std::lround(fps)));
    SetText(Screen.FPSText, text);
  }
  if (setUp) {
    // These are separate tests, not an else chain: if the input check moves the session into
    // flight, the flight is watched in the same frame.
    if (CurrentHoleSceneState == HoleSceneState::ThrowInput) ReleaseFromInput();
    if (CurrentHoleSceneState == HoleSceneState::Flight) WatchFlight();
    if (CurrentHoleSceneState == HoleSceneState::PreThrow) {
      RefreshPreviewIfChanged();
      if (Screen.PreThrowZoomPanel && Screen.PreThrowZoomPanel->ActiveSelf()) KeepZoomFocus();
    }
  }
  UpdateBasketMarker();
  HoleEngine* engine = HoleEngine::Instance();
  if (Camera && Camera->WindShown()) Camera->SetWind(engine->Wind);
  if (Screen.WaterFilter) {
    const bool under =
        engine->WaterEnabled && engine->CurrentBiome && Camera && Camera->Height() < engine->CurrentBiome->WaterHeight;
    // Set each frame from the camera's height against the biome's water level. Without a camera, a
    // biome or enabled water the filter is hidden.
    Show(Screen.WaterFilter, under);
  }
}

// Keeps the distance label on the basket while a throw is being set up, made, flown or read, and
// hides it in the other states.
void HoleManager::UpdateBasketMarker() {
  UiWorldLabel* marker = Screen.BasketMarker.Get();
  if (!marker) return;
  const HoleSceneState s = CurrentHoleSceneState;
  const bool playing = setUp && (s == HoleSceneState::PreThrow || s == HoleSceneState::ThrowInput ||
                                 s == HoleSceneState::Flight || s == HoleSceneState::ThrowResults);
  SceneObject* basket = BasketFocus();
  const bool on = playing && basket && Player;
  // Switched only when its visibility changes, not on each frame.
  if (marker->Object().ActiveSelf() != on) marker->Object().SetActive(on);
  // Past this point the basket and the thrower are both known to exist.
  if (!on) return;
  marker->Object().GetTransform().SetPosition(basket->GetTransform().Position());
  // In flight and after it the distance is the disc's: it counts down as the disc closes in.
  vec3 from = Player->GetTransform().Position();
  if ((s == HoleSceneState::Flight || s == HoleSceneState::ThrowResults) && Disc) from = Disc->GetTransform().Position();
  // The distance is rounded down to whole feet, so 249.9 shows as "249 ft".
  const float feet = Utility::UnitsToDistance(Magnitude(from - basket->GetTransform().Position()));
  marker->Value = std::to_string(static_cast<int>(std::floor(feet))) + " ft";
}

// Leaves a finished hole in the way the throw mode asks for. It does not open the next hole
// itself: it records the number and asks the opener, through OnBackToPlayMenu, to close this one.
void HoleManager::LoadNextHole() {
  KestrinAudio::Instance()->PlayMenuGood();
  RoundEngine* rounds = RoundEngine::Instance();
  switch (rounds->CurrentThrowMode) {
    case ThrowMode::PracticeRound:
      // On a 9-hole course, hole 9 finishes the round and shows its results, while hole 4 stores 5
      // as the next hole and leaves.
      if (CurrentHole.HoleNumber == CurrentCourse.HoleCount) {
        if (Outcomes) Outcomes->FinishRound();
        SwitchState(HoleSceneState::RoundResults);
        return;
      }
      // Stored before the event is raised, so its listeners already see the new number.
      rounds->CurrentRound.CurrentHoleNumber = CurrentHole.HoleNumber + 1;
      KestrinAudio::Instance()->StopMusic();
      OnBackToPlayMenu.Raise();
      return;
    case ThrowMode::QuickPlay:
      if (Outcomes) Outcomes->FinishRound();
      KestrinAudio::Instance()->StopMusic();
      OnBackToPlayMenu.Raise();
      return;
    case ThrowMode::HeadToHead:
      // A match hole plays the sound and goes no further here.
      return;
  }
}

}  // namespace kestrin
