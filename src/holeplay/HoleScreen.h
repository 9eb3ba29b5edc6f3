#pragma once
// The hole's interface as the session drives it: panels, read-outs, buttons and sliders. The
// scene builds the widgets and fills these in, as an editor would; any left empty is skipped.
#include <vector>

#include "platform/Handle.h"

namespace kestrin {

class PlayerControl;
class ScorecardControl;
class UiWorldLabel;
class SceneObject;
class UiButton;
class UiPanel;
class UiSlider;
class UiText;

struct HoleScreen {
  Handle<SceneObject> HoleCanvas;
  Handle<UiPanel> HoleCanvasGroup;  // carries the group opacity
  Handle<SceneObject> LoadingScreen;

  // The eight state panels, in state order, then the zoomed throw-setup panel.
  Handle<SceneObject> HolePreviewPanel, PreThrowPanel, ThrowInputPanel, FlightPanel, ThrowResultsPanel,
      HoleResultsPanel, DiscsPanel, RoundResultsPanel;
  Handle<SceneObject> PreThrowZoomPanel, ReplayPanel, ScorecardPanel;

  Handle<SceneObject> Header, HoleInfo, WindInfo, RoundInfo;
  Handle<SceneObject> HolePreviewMenu, HolePreviewMenuButton, PreThrowMenu, PreThrowMenuButton;
  Handle<SceneObject> RoundQuitConfirmation, QuickPlayQuitConfirmation;
  Handle<SceneObject> KestrinFAQPanel, HelpPanel1, HelpPanel2;
  Handle<SceneObject> DisableTooltipsNotificationPanel, TooltipPanelPowerMeter, TooltipPanelThrowSettings,
      TooltipPanelSliders;
  Handle<SceneObject> TripleClickUI, ThrowSwipeInput;
  Handle<SceneObject> TapInButton;
  Handle<SceneObject> DiscBreakPanel;
  Handle<SceneObject> HoleReplayButton, PlayReplayButton, ReplayCameraButton, InGameHeaderImage;
  // The round so far on the loading screen, the overlay and the round results.
  Handle<ScorecardControl> LoadingScorecard, OverlayScorecard, RoundResultsScorecard;
  Handle<SceneObject> GameServicesSubmitScoreButton;
  Handle<SceneObject> WaterFilter;

  Handle<UiText> FPSText;
  Handle<UiText> HoleCodeText;  // the finished hole's code, on its results
  Handle<UiText> CourseNameText, HoleSeedText, HoleNumberText, HoleNameText, HoleDistanceText, WindValueText;
  Handle<UiText> HoleThrowsText, RoundThrowsText, RoundScoreText, ToPinDistanceText, ThrowResultsToPinText,
      ThrowDistanceText, ThrowDistanceHoleResultsText, HoleResultsText, ResultText;
  Handle<UiText> ThrowTypeButtonText, ThrowPaceButtonText, ThrowScaleButtonText;
  Handle<UiText> ActiveDiscText;  // the current disc on the throw-setup panel

  Handle<UiSlider> LeanSlider;

  // The disc bag of the Discs state: one button per disc, filled in when the bag opens.
  Handle<SceneObject> DiscList;

  // What a new player reads at a glance: the basket's place and distance, kept on the screen;
  // the player summary of the hole (it stands in for the menus' own while a hole is open); the
  // level-up banner; what a hole and a round earned; the meter's last press.
  Handle<UiWorldLabel> BasketMarker;
  Handle<PlayerControl> PlayerSummary;
  Handle<SceneObject> LevelUpPanel;
  Handle<UiText> LevelUpText;
  Handle<UiText> HoleXPText, HoleCoinsText, RoundEarnedText;
  // How the last release went: power and how far off line, in flight and on the throw results.
  Handle<UiText> FlightReadoutText, ResultsReadoutText;
  Handle<UiText> WindDirectionText;  // "Headwind", "From left" ... beside the wind's speed

  // Buttons bound to the session's handlers by name (see HoleManager::BindControls).
  std::vector<Handle<UiButton>> Buttons;
};

}  // namespace kestrin
