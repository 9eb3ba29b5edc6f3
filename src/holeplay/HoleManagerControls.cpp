// The panel controls of the session: menus, quitting and leaving, help pages, tips, the disc
// bag, and the binding of the screen's buttons to their handlers.
#include <unordered_map>

#include "audio/KestrinAudio.h"
#include "audio/MenuSounds.h"
#include "flight/Disc.h"
#include "flight/Flyer.h"
#include "holeplay/HoleManager.h"
#include "platform/ui/UiHandles.h"
#include "holeplay/RoundEngine.h"
#include "input/Player.h"
#include "input/TripleClickMeter.h"
#include "options/OptionsManager.h"
#include "persistence/DataAccess.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/WebAddress.h"
#include "platform/World.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiSlider.h"
#include "progression/PlayerManager.h"

namespace kestrin {

namespace {
using MenuSounds::Click;
using MenuSounds::Bad;
using MenuSounds::Good;
}  // namespace

// Answers the hole screen's buttons. Most handlers play a menu sound and then show or hide a
// panel; others move the session through SwitchState, and the ways out stop the music and raise
// OnBackToPlayMenu, leaving the closing to whoever opened the hole. BindControls ties buttons to
// these methods by object name and must run once the screen's buttons are filled in; PressButton
// finds a button by that same name. Handlers that depend on the state test it first, so a late
// press changes nothing.
void HoleManager::OpenHolePreviewMenu() {
  Click();
  Show(Screen.HolePreviewMenu, true);
  Show(Screen.HolePreviewMenuButton, false);
}
void HoleManager::CloseHolePreviewMenu() {
  Click();
  Show(Screen.HolePreviewMenu, false);
  Show(Screen.HolePreviewMenuButton, true);
}
// The menu and the button that opens it swap places, as in the preview, so one of the two stays on
// screen.
void HoleManager::OpenPreThrowMenu() {
  Click();
  Show(Screen.PreThrowMenu, true);
  Show(Screen.PreThrowMenuButton, false);
}
void HoleManager::ClosePreThrowMenu() {
  Click();
  Show(Screen.PreThrowMenu, false);
  Show(Screen.PreThrowMenuButton, true);
}

// Practice rounds have their own question; the other modes, head to head included, share the quick
// play one.
void HoleManager::OpenHoleSceneQuitConfirmation() {
  Click();
  const bool practice = RoundEngine::Instance()->CurrentThrowMode == ThrowMode::PracticeRound;
  Show(practice ? Screen.RoundQuitConfirmation : Screen.QuickPlayQuitConfirmation, true);
}
// The mode is read again to find the panel, so it has to be the same as when the question was
// opened.
void HoleManager::CloseHoleSceneQuitConfirmation() {
  Click();
  const bool practice = RoundEngine::Instance()->CurrentThrowMode == ThrowMode::PracticeRound;
  Show(practice ? Screen.RoundQuitConfirmation : Screen.QuickPlayQuitConfirmation, false);
}

// Swaps subject and target: the tee looking to the basket, or the basket looking to the tee. Any
// view other than BasketCam leads to the basket. No bump is asked for, so the rig is not told to
// jump.
void HoleManager::HolePreiewCamera() {
  Click();
  if (CurrentCameraView == HolePreviewCameraView::BasketCam) {
    CurrentCameraView = HolePreviewCameraView::TeeCam;
    LoadShot(HoleCameraShot::Tee, TeeFocus(), BasketFocus());
  } else {
    CurrentCameraView = HolePreviewCameraView::BasketCam;
    LoadShot(HoleCameraShot::Basket, BasketFocus(), TeeFocus());
  }
}

// The menus that hold the quit button belong to the preview and the throw setup; from a
// finished hole a quit would file it a second time.
bool HoleManager::QuitHoleOffered() const {
  // Active is tested as well because CloseHole leaves CurrentHoleSceneState at its last value.
  return Active &&
         (CurrentHoleSceneState == HoleSceneState::HolePreview || CurrentHoleSceneState == HoleSceneState::PreThrow);
}

// Takes the thrower out of the scene and returns to the preview. The session stays open:
// OnBackToPlayMenu is not raised.
void HoleManager::QuitHole() {
  if (!QuitHoleOffered()) return;
  Click();
  if (Player) Object().GetWorld().Destroy(&Player->Object());
  // Emptied at once, so checks such as "if (Player)" fail during the state change below.
  Player = Handle<kestrin::Player>();
  SwitchState(HoleSceneState::HolePreview);
}

// The state is tested before the click sound, so a press from any state but the throw setup is
// silent and has no effect.
void HoleManager::OpenThrowInput() {
  if (CurrentHoleSceneState != HoleSceneState::PreThrow) return;
  Click();
  SwitchState(HoleSceneState::ThrowInput);
}

void HoleManager::OpenDiscs() {
  if (CurrentHoleSceneState != HoleSceneState::PreThrow) return;
  Click();
  SwitchState(HoleSceneState::Discs);
}

// Returns to the throw setup from the throw screen or the disc bag. A meter already started on the
// throw screen is disarmed first, so a half-made throw does not carry over; coming from the bag
// the meter is left alone.
void HoleManager::BackToPreThrow() {
  Click();
  if (TripleClickMeter && TripleClickMeter->CurrentState != TripleClickMeterState::Idle &&
      CurrentHoleSceneState == HoleSceneState::ThrowInput)
    TripleClickMeter->Disarm();
  SwitchState(HoleSceneState::PreThrow);
}

// Rebuilds the bag from nothing on each call: the old buttons are destroyed, then one is made per
// disc the thrower carries.
void HoleManager::FillDiscList() {
  SceneObject* list = Screen.DiscList.Get();
  if (!list || !Player) return;
  World& world = Object().GetWorld();
  // A copy of the child list, so destroying children cannot disturb the loop that walks it.
  const std::vector<Transform*> old = list->GetTransform().Children();
  for (Transform* child : old) world.Destroy(&child->Object());
  const auto& discs = Player->Discs;
  const int columns = 3;
  for (size_t i = 0; i < discs.size(); ++i) {
    const DiscData& d = discs[i];
    SceneObject* row = world.CreateObject("Disc" + std::to_string(d.DiscId), &list->GetTransform());
    auto* button = row->AddComponent<UiButton>();
    static const char* types[] = {"Putter", "Midrange", "Fairway", "Driver"};
    // Types 0 to 3 have a name; any other type gives an empty one, and the label ends in "()".
    const char* type = d.MoldTypeId >= 0 && d.MoldTypeId < 4 ? types[d.MoldTypeId] : "";
    button->Label = d.MoldName + " (" + type + ")";
    button->FontSize = 24;
    // The equipped disc stands out by color, matched by its id.
    if (d.DiscId == PlayerManager::Instance()->CurrentDisc.DiscId) button->Color = {0.85f, 0.55f, 0.15f, 1};
    // Fills rows of three from left to right. Index 4 gives column 1 and row 1, so its button is
    // offset by 20 + 380 = 400 across and 20 + 84 = 104 in the other direction.
    const int c = static_cast<int>(i) % columns, r = static_cast<int>(i) / columns;
    button->Place({0, 0}, {360, 70}, {20 + 380.0f * static_cast<float>(c), 20 + 84.0f * static_cast<float>(r)}, {0, 0});
    // The id is copied for the handler because d refers into the thrower's list, which may have
    // changed by the time the button is clicked.
    const int id = d.DiscId;
    button->OnClick.Add([this, id] { EquipDisc(id); });
  }
}

// An id that is not in the bag changes nothing and the Discs state stays open.
void HoleManager::EquipDisc(int discId) {
  if (CurrentHoleSceneState != HoleSceneState::Discs || !Player) return;
  for (const DiscData& d : Player->Discs)
    if (d.DiscId == discId) {
      // Set before the state change, so the throw setup is entered with the new disc already
      // current.
      PlayerManager::Instance()->CurrentDisc = d;
      BackToPreThrow();
      // Leaves the loop at once, so it does not go on through the bag after the state has changed.
      return;
    }
}

void HoleManager::RoundResultsForward() {
  Good();
  KestrinAudio::Instance()->StopMusic();
  OnBackToPlayMenu.Raise();
}

void HoleManager::Back() {
  Click();
  KestrinAudio::Instance()->StopMusic();
  OnBackToPlayMenu.Raise();
}

// The silent way out, for a match forfeit and for SaveAndExit, which has already played its click.
void HoleManager::BackToPlayMenu() {
  KestrinAudio::Instance()->StopMusic();
  OnBackToPlayMenu.Raise();
}

// Outside a match it leaves with the round as it stands, neither finished nor discarded.
void HoleManager::SaveAndExit() {
  Click();
  // In a match leaving is the room's business: the notification asks first.
  if (MatchSide().IsConnected())
    MatchSide().OpenLeavingRoomNotification();
  else
    BackToPlayMenu();
}

// The round is discarded before Back raises the event, because listeners may close the hole as
// soon as they hear it. An accepted match invite takes this path too.
void HoleManager::DiscardCurrentRound() {
  if (Outcomes) Outcomes->DiscardRound();
  Back();
}

// Reached from the match's round-completed event; what follows depends on the throw mode, as
// LoadNextHole decides.
void HoleManager::CompleteRound() { LoadNextHole(); }

void HoleManager::OpenKestrinFAQPanel() {
  Click();
  Show(Screen.KestrinFAQPanel, true);
}
void HoleManager::CloseKestrinFAQPanel() {
  Bad();
  Show(Screen.KestrinFAQPanel, false);
}
void HoleManager::OpenKestrinFAQSite() {
  // An address set on the scene wins over the one in the settings.
  const std::string address = FAQAddress.empty() ? Settings::Get("game_web_page") : FAQAddress;
  WebAddress::Open(address);
}

// Each help page hides the other when it opens, so the two do not overlap.
void HoleManager::OpenHelpPanel1() {
  Click();
  Show(Screen.HelpPanel1, true);
  Show(Screen.HelpPanel2, false);
}
void HoleManager::CloseHelpPanel1() {
  Bad();
  Show(Screen.HelpPanel1, false);
}
void HoleManager::OpenHelpPanel2() {
  Click();
  Show(Screen.HelpPanel1, false);
  Show(Screen.HelpPanel2, true);
}
void HoleManager::CloseHelpPanel2() {
  Bad();
  Show(Screen.HelpPanel2, false);
}

void HoleManager::OpenDisableTooltipsConfirmationPanel() {
  Click();
  Show(Screen.DisableTooltipsNotificationPanel, true);
}
void HoleManager::CloseDisableTooltipsConfirmationPanel() {
  Bad();
  Show(Screen.DisableTooltipsNotificationPanel, false);
}
// The choice is written twice: the saved option keeps it for later, and the flag in OptionsManager
// applies it to the running game. Tips already open are then closed.
void HoleManager::DisableTooltips() {
  Good();
  DataAccess::SaveOption("SHOW_TOOLTIPS", "false");
  OptionsManager::Instance()->ShowTooltips = false;
  Show(Screen.DisableTooltipsNotificationPanel, false);
  for (auto* tip : {&Screen.TooltipPanelPowerMeter, &Screen.TooltipPanelThrowSettings, &Screen.TooltipPanelSliders})
    Show(*tip, false);
}

void HoleManager::OpenTooltipPowerMeter() {
  Click();
  Show(Screen.TooltipPanelPowerMeter, true);
}
// A tip counts as shown when it is closed, not when it is opened, so one left open is not
// recorded. As with DisableTooltips, both the saved option and the live flag are set. The other
// two tips work the same way.
void HoleManager::CloseTooltipPowerMeter() {
  Click();
  DataAccess::SaveOption("TOOLTIP_SHOWN_POWER_METER", "true");
  OptionsManager::Instance()->TooltipShownPowerMeter = true;
  Show(Screen.TooltipPanelPowerMeter, false);
}
void HoleManager::OpenTooltipThrowSettings() {
  Click();
  Show(Screen.TooltipPanelThrowSettings, true);
}
void HoleManager::CloseTooltipThrowSettings() {
  Click();
  DataAccess::SaveOption("TOOLTIP_SHOWN_THROW_SETTINGS", "true");
  OptionsManager::Instance()->TooltipShownThrowSettings = true;
  Show(Screen.TooltipPanelThrowSettings, false);
}
void HoleManager::OpenTooltipSliders() {
  Click();
  Show(Screen.TooltipPanelSliders, true);
}
void HoleManager::CloseTooltipSliders() {
  Click();
  DataAccess::SaveOption("TOOLTIP_SHOWN_SLIDERS", "true");
  OptionsManager::Instance()->TooltipShownSliders = true;
  Show(Screen.TooltipPanelSliders, false);
}

// Hidden buttons are passed over, so of several with the same name the first one on screen is
// pressed. The result is whatever that button's Press returns.
bool HoleManager::PressButton(const std::string& handler) {
  for (const auto& button : Screen.Buttons)
    if (button && button->Object().Name == handler && button->Object().ActiveInHierarchy()) return button->Press();
  return false;
}

// Meant to run once per screen: handlers add up, so a second call would make each press act twice,
// and a toggle such as HolePreiewCamera would end where it began.
void HoleManager::BindControls() {
  using Handler = void (HoleManager::*)();
  // The keys are the scene's object names and must match them letter for letter. A new button
  // needs an entry here as well as its method.
  static const std::unordered_map<std::string, Handler> handlers = {
      {"OpenHolePreviewMenu", &HoleManager::OpenHolePreviewMenu},
      {"CloseHolePreviewMenu", &HoleManager::CloseHolePreviewMenu},
      {"OpenPreThrowMenu", &HoleManager::OpenPreThrowMenu},
      {"ClosePreThrowMenu", &HoleManager::ClosePreThrowMenu},
      {"OpenHoleSceneQuitConfirmation", &HoleManager::OpenHoleSceneQuitConfirmation},
      {"CloseHoleSceneQuitConfirmation", &HoleManager::CloseHoleSceneQuitConfirmation},
      {"HolePreiewCamera", &HoleManager::HolePreiewCamera},
      {"QuitHole", &HoleManager::QuitHole},
      {"PlayHole", &HoleManager::PlayHole},
      {"OpenThrowInput", &HoleManager::OpenThrowInput},
      {"OpenDiscs", &HoleManager::OpenDiscs},
      {"BackToPreThrow", &HoleManager::BackToPreThrow},
      {"NextThrow", &HoleManager::NextThrow},
      {"TapIn", &HoleManager::TapIn},
      {"SwitchThrowInputMethod", &HoleManager::SwitchThrowInputMethod},
      {"CycleThrowType", &HoleManager::CycleThrowType},
      {"CycleThrowPace", &HoleManager::CycleThrowPace},
      {"CycleThrowScale", &HoleManager::CycleThrowScale},
      {"CycleFlightCamera", &HoleManager::CycleFlightCamera},
      {"CloseDiscBreakPanel", &HoleManager::CloseDiscBreakPanel},
      {"LoadNextHole", &HoleManager::LoadNextHole},
      {"CopyHoleCode", &HoleManager::CopyHoleCode},
      {"SubmitScore", &HoleManager::SubmitScore},
      {"ToggleScorecard", &HoleManager::ToggleScorecard},
      {"ShowScorecard", &HoleManager::ShowScorecard},
      {"HideScorecard", &HoleManager::HideScorecard},
      {"OpenReplayPanel", &HoleManager::OpenReplayPanel},
      {"StartReplay", &HoleManager::StartReplay},
      {"CloseReplay", &HoleManager::CloseReplay},
      {"CycleReplayCamera", &HoleManager::CycleReplayCamera},
      {"RoundResultsForward", &HoleManager::RoundResultsForward},
      {"Back", &HoleManager::Back},
      {"SaveAndExit", &HoleManager::SaveAndExit},
      {"DiscardCurrentRound", &HoleManager::DiscardCurrentRound},
      {"OpenKestrinFAQPanel", &HoleManager::OpenKestrinFAQPanel},
      {"CloseKestrinFAQPanel", &HoleManager::CloseKestrinFAQPanel},
      {"OpenKestrinFAQSite", &HoleManager::OpenKestrinFAQSite},
      {"OpenHelpPanel1", &HoleManager::OpenHelpPanel1},
      {"CloseHelpPanel1", &HoleManager::CloseHelpPanel1},
      {"OpenHelpPanel2", &HoleManager::OpenHelpPanel2},
      {"CloseHelpPanel2", &HoleManager::CloseHelpPanel2},
      {"OpenDisableTooltipsConfirmationPanel", &HoleManager::OpenDisableTooltipsConfirmationPanel},
      {"CloseDisableTooltipsConfirmationPanel", &HoleManager::CloseDisableTooltipsConfirmationPanel},
      {"DisableTooltips", &HoleManager::DisableTooltips},
      {"OpenTooltipPowerMeter", &HoleManager::OpenTooltipPowerMeter},
      {"CloseTooltipPowerMeter", &HoleManager::CloseTooltipPowerMeter},
      {"OpenTooltipThrowSettings", &HoleManager::OpenTooltipThrowSettings},
      {"CloseTooltipThrowSettings", &HoleManager::CloseTooltipThrowSettings},
      {"OpenTooltipSliders", &HoleManager::OpenTooltipSliders},
      {"CloseTooltipSliders", &HoleManager::CloseTooltipSliders},
  };
  for (const Handle<UiButton>& button : Screen.Buttons) {
    if (!button) continue;
    auto it = handlers.find(button->Object().Name);
    if (it == handlers.end()) {
      // An unknown name is logged and skipped, and the remaining buttons are still bound.
      Log::Warning("HoleManager: no handler for the button \"" + button->Object().Name + "\".");
      continue;
    }
    // The method pointer is copied into the handler, which then needs neither the iterator nor the
    // table.
    const Handler h = it->second;
    button->OnClick.Add([this, h] { (this->*h)(); });
  }
  // The meter's controls are reached through the meter itself rather than by name, so they need no
  // entry in the table.
  if (TripleClickMeter) {
    if (TripleClickMeter->ThrowButton)
      TripleClickMeter->ThrowButton->OnClick.Add([this] { NextTripleClickMeterState(); });
    if (TripleClickMeter->Slider)
      TripleClickMeter->Slider->OnValueChanged.Add([this](float) { UpdateThrowSettings(); });
  }
  // The new value passed by the slider is ignored, since UpdateLean takes no argument.
  if (Screen.LeanSlider) Screen.LeanSlider->OnValueChanged.Add([this](float) { UpdateLean(); });
}

}  // namespace kestrin
