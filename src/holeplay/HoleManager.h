#pragma once
// The hole session: one hole played from a hole already built in the scene, through eight
// screen states, each with its panel, its camera framing and its enabled controls. OpenHole
// starts it, CloseHole ends it; OnBackToPlayMenu asks whoever opened it to close it.
//
// The chapters live in their own files: opening, closing and the per-frame work here
// (HoleManager.cpp), the state entries (HoleManagerStates.cpp), the throw cycle
// (HoleManagerThrow.cpp) and the panel controls (HoleManagerControls.cpp).
#include <memory>
#include <string>
#include <vector>

#include "core/GameEvents.h"
#include "core/Singleton.h"
#include "flight/ThrowSettings.h"
#include "holegen/HoleLayers.h"
#include "holeplay/HoleCameraShot.h"
#include "holeplay/HoleOutcomes.h"
#include "holeplay/HoleSceneState.h"
#include "holeplay/HoleScreen.h"
#include "holeplay/MatchLink.h"
#include "persistence/CourseRecords.h"
#include "persistence/EquipmentRecords.h"
#include "platform/Event.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Physics.h"
#include "platform/Routine.h"

namespace kestrin {

class Basket;
class DiscControl;
class DiscsUI;
class Flyer;
class HoleReplay;
class ScorecardControl;
class Player;
class PlayerControl;
class SwipeInput;
class Texture;
class Tee;
class TouchController;
class TripleClickMeter;

class HoleManager : public Singleton<HoleManager> {
 public:
  BackToPlayMenuEvent OnBackToPlayMenu;
  // Raised after every state entry, with the new state (screenshots, the bot, tests).
  Event<HoleSceneState> OnStateEntered;
  // A throw is about to leave the hand: the thrower, disc, settings and inputs stand as they
  // will fly (the replay recorder reads them here).
  Event<> OnThrowReleasing;

  bool Active = false;
  HoleSceneState CurrentHoleSceneState = HoleSceneState::HolePreview;
  HolePreviewCameraView CurrentCameraView = HolePreviewCameraView::TeeCam;
  FlightCameraView CurrentFlightCameraView = FlightCameraView::FlightStart;
  ReplayCameraView CurrentReplayCameraView = ReplayCameraView::Default;
  Course CurrentCourse;
  Hole CurrentHole;
  Handle<Tee> CurrentTee;
  Handle<Basket> CurrentBasket;
  Handle<kestrin::Player> Player;
  DiscData CurrentDisc;
  ThrowInputMethod CurrentThrowInputMethod = ThrowInputMethod::Meter;
  Handle<SceneObject> Disc;
  Handle<Flyer> DiscFlyer;
  float DistanceToPin = 0;
  vec3 LastGroundPosition{0, 0, 0};
  bool DiscHasHit = false;
  bool OB = false;
  float LeanTranslation = 0;
  // The latest release: the aim error it flew with and where it left the hand.
  float LastAimError = 0;
  vec3 LastThrowStart{0, 0, 0};
  int frameCount = 0;
  float dt = 0, fps = 0, updateRate = 4;
  // The live frame counter is for people who work on the game: off unless a setting asks.
  bool ShowFrameRate = false;

  // "Power 96%, on line" or "Power 80%, 2.4° right": the release as the player made it.
  static std::string ThrowReadout(float power, float degreesRight);

  // Scene settings.
  std::string DiscTemplate = "Disc";
  std::string PlayerTemplate = "Player";
  LayerMask GroundMask = HoleLayers::TerrainMask;  // what a disc at rest settles on
  vec4 OverParColor{0.9f, 0.3f, 0.25f, 1}, UnderParColor{0.3f, 0.8f, 0.4f, 1}, ParColor{1, 1, 1, 1};
  // One loading background per biome type, by HoleEngine.CurrentBiomeTypeId.
  std::vector<std::shared_ptr<const Texture>> Backgrounds;
  // The game's web page, opened by the FAQ button; only https addresses are opened.
  std::string FAQAddress;

  // Scene references.
  HoleScreen Screen;
  Handle<TouchController> touch;
  Handle<kestrin::TripleClickMeter> TripleClickMeter;
  Handle<kestrin::SwipeInput> SwipeInput;
  HoleCameraRig* Camera = nullptr;   // not owned; none: no framing
  HoleOutcomes* Outcomes = nullptr;  // not owned; none: nothing beyond the throw count
  Handle<HoleReplay> Replay;         // the replay of the latest throw
  Handle<SceneObject> AvatarAnchor;
  // The disc in hand on the throw setup, and the bag's row of cards in the Discs state.
  Handle<kestrin::DiscControl> ActiveDiscControl;
  Handle<DiscsUI> PlayerDiscsUI;

  // The match session the hole is played in (not owned; none: no match is ever on).
  void SetMatch(MatchLink* link) {
    match = link;
    matchLifetime = link ? link->Lifetime() : std::weak_ptr<void>();
  }

  // Opening and closing.
  void OpenHole();
  void CloseHole();
  void SwitchState(HoleSceneState state);
  void SwitchState(int state);
  void LoadNextHole();
  // The played hole's code to the clipboard, to hand the hole on.
  void CopyHoleCode();
  // The played hole's code; empty for the fixed hole and the lab.
  std::string HoleCodeText() const;
  // Hooks the screen's buttons and sliders to their handlers (by the buttons' object names).
  void BindControls();
  // Presses the shown button bound to `handler`, as a player's tap would; false if none is shown.
  bool PressButton(const std::string& handler);
  // Releases the throw with the input method's values as they stand (the meter's button, the
  // swipe's end, and a replay's playback all end here).
  void Throw();

  // The throw cycle.
  void PlayHole();
  void NextThrow();
  void TapIn();
  void NextTripleClickMeterState();
  void SwitchThrowInputMethod();
  void CycleThrowType();
  void CycleThrowPace();
  void CycleThrowScale();
  void UpdateThrowSettings();
  void UpdateLean();
  void Zoom();
  void ExitZoom();
  void CycleFlightCamera();
  void CloseDiscBreakPanel();
  void SetupDisc();
  void SetupThrow();
  void UpdateThrowLine();
  void IncreaseThrowStatistics();
  // Wears `disc` by `amount`; true when this wear broke it (the break panel is shown).
  bool BeatUpDisc(DiscData& disc, float amount);

  // Controls of the session.
  void OpenHolePreviewMenu();
  void CloseHolePreviewMenu();
  void OpenPreThrowMenu();
  void ClosePreThrowMenu();
  void OpenHoleSceneQuitConfirmation();
  void CloseHoleSceneQuitConfirmation();
  void HolePreiewCamera();
  void QuitHole();
  void OpenThrowInput();
  void OpenDiscs();
  void BackToPreThrow();
  // Equips a disc of the bag (the Discs state's list) and returns to the throw setup.
  void EquipDisc(int discId);
  void RoundResultsForward();
  void Back();
  void BackToPlayMenu();
  void SaveAndExit();
  void DiscardCurrentRound();
  void CompleteRound();
  void OpenKestrinFAQPanel();
  void CloseKestrinFAQPanel();
  void OpenKestrinFAQSite();
  void OpenHelpPanel1();
  void CloseHelpPanel1();
  void OpenHelpPanel2();
  void CloseHelpPanel2();
  void OpenDisableTooltipsConfirmationPanel();
  void CloseDisableTooltipsConfirmationPanel();
  void DisableTooltips();
  void OpenTooltipPowerMeter();
  void CloseTooltipPowerMeter();
  void OpenTooltipThrowSettings();
  void CloseTooltipThrowSettings();
  void OpenTooltipSliders();
  void CloseTooltipSliders();

  // Results: the leaderboard, the scorecard overlay and the replay (HoleManagerResults.cpp).
  void SubmitScore();
  void ToggleScorecard();
  void ShowScorecard();
  void HideScorecard();
  // Opens only for a thrown disc still in the scene with a recorded flight, once at a time.
  void OpenReplayPanel();
  void StartReplay();
  void CloseReplay();
  void CycleReplayCamera();
  // The round so far on `card`: course, hole in play, results, score and length marks.
  void BindScorecard(ScorecardControl* card);

  // Whether QuitHole is offered in the current state (the states whose menus show it).
  bool QuitHoleOffered() const;
  bool WithinTapInDistance() const { return withinTapInDistance; }
  bool TappedIn() const { return tappedIn; }
  // The hole's throws so far (every throw and penalty).
  int HoleThrows() const;
  // The flight watch runs: a hole is open and has entered PreThrow since it opened.
  bool WatchingFlights() const { return Active && setUp; }
  // Rebuilds of the predicted line so far (it is rebuilt only when one of its inputs changes).
  int PreviewRebuilds() const { return previewRebuilds; }
  // The scene distance from the thrower to the basket.
  float SceneDistanceToPin() const;
  // Where the thrower stands for the next throw from a lie on the ground: on it, or a step
  // back from the basket when the lie is all but in it. Every "to the pin" text measures from
  // here, so the throw results and the next setup read the same distance.
  vec3 ThrowerSpot(vec3 lie) const;
  // Where the thrower stood when the hole ended (a tap-in's lie): at the results the figure
  // steps beside the basket, where the results camera shows it clear of the basket.
  vec3 HoledFrom() const { return holedFrom; }
  // The thrower's lie: where it stands, or at the results where it stood when the hole ended.
  vec3 ThrowerLie() const;
  // Moves the figure beside the basket, on the side the results camera does not sit, facing it.
  void StepBesideBasket();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  vec3 holedFrom{0, 0, 0};
  Routine BuildHoleAsync();
  Routine StartFlightCamera();
  Routine DelayedMeter();
  void WatchFlight();
  void ReleaseFromInput();
  void ThrowResultsBookkeeping();
  void SendParticipantDataUpdate();
  MatchLink& MatchSide() const { return match && !matchLifetime.expired() ? *match : MatchLink::None(); }

  // State entries.
  void EnterHolePreview();
  void EnterPreThrow();
  void EnterThrowInput();
  void EnterFlight();
  void EnterThrowResults();
  void EnterHoleResults();
  void EnterDiscs();
  void EnterRoundResults();
  void PreThrowSetup();

  // Recurring groups.
  void ClearPanels();
  void ShowHeaderSet();
  void RoundInfoOrMatchScore();
  void BindHoleTexts();
  void BindRoundTexts();
  void ShowThrowInput();
  void ShowTips();
  void ShowThrowControls(bool tapIn);
  void RefreshThrowLabels();
  void FillDiscList();
  // Rebuilds the predicted line when the hand's pose or the throw changed since the last build.
  void RefreshPreviewIfChanged();
  void UpdateBasketMarker();
  Routine LevelUpBanner();
  std::vector<int> pendingLevelUps;
  RoutineHandle levelUpRoutine;
  EventToken levelUpToken = 0;
  Handle<PlayerControl> menuSummary;  // the menus' summary, handed back at CloseHole
  void KeepZoomFocus();
  void ShowPreviewPoint(bool on);
  // The zoomed throw-setup framing looks this far below its look point (its preset's tilt).
  static constexpr float kZoomTilt = 20;

  void SubscribeMatchEvents();
  void UnsubscribeMatchEvents();
  void Sound(void (*play)());
  Tee* FirstTee() const;
  Basket* FirstBasket() const;
  SceneObject* TeeFocus() const;
  SceneObject* BasketFocus() const;
  void LoadShot(HoleCameraShot shot, SceneObject* anchor, SceneObject* target = nullptr, SceneObject* look = nullptr,
                bool bump = false);
  void DestroyThrownDisc();
  // Leaves the zoomed preview without a camera move: the zoom panel goes, the meter's throw
  // button comes back, the zoom slider and the preview point return to step 0.
  void RestoreZoomedControls();

  bool withinTapInDistance = false;
  bool tappedIn = false;
  bool setUp = false;  // the open hole has entered PreThrow
  RoutineHandle buildRoutine, flightCameraRoutine, delayedMeterRoutine;
  MatchLink* match = nullptr;
  std::weak_ptr<void> matchLifetime;
  EventToken matchTokens[4] = {};
  MatchLink* subscribedMatch = nullptr;
  std::weak_ptr<void> subscribedLifetime;
  EventToken zoomToken = 0, exitZoomToken = 0, equipToken = 0;
  // What the predicted line was last built from.
  struct PreviewKey {
    vec3 position{0};
    quat rotation{1, 0, 0, 0};
    float power = -1;
    int type = -1, scale = -1, pace = -1, disc = -1;
    float condition = -1;
    bool operator==(const PreviewKey&) const = default;
  } previewKey;
  int previewRebuilds = 0;
};

}  // namespace kestrin
