// The entry actions of the eight states and the panel groups they share.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "audio/KestrinAudio.h"
#include "core/LogManager.h"
#include "equipment/DiscsUI.h"
#include "flight/FlightLine.h"
#include "flight/Flyer.h"
#include "flight/StepFlyer.h"
#include "flight/Throw.h"
#include "formulas/Utility.h"
#include "holegen/Basket.h"
#include "holegen/HoleEngine.h"
#include "holegen/Tee.h"
#include "holeplay/HoleManager.h"
#include "holeplay/HoleScoring.h"
#include "platform/ui/UiHandles.h"
#include "holeplay/RoundEngine.h"
#include "input/Player.h"
#include "input/SwipeInput.h"
#include "input/TouchController.h"
#include "input/TripleClickMeter.h"
#include "options/OptionsManager.h"
#include "persistence/DataAccess.h"
#include "platform/World.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiSlider.h"
#include "progression/PlayerControl.h"
#include "progression/PlayerManager.h"

namespace kestrin {

namespace {
void ShowSlider(const Handle<UiSlider>& slider, bool on) {
  if (slider) slider->Object().SetActive(on);
}
RoundEngine* rounds() { return RoundEngine::Instance(); }
// The wind as the thrower on the tee feels it: where it blows from, against the line to the
// basket (the wind vector points where it blows to).
std::string WindDirection(vec3 wind, vec3 teeToBasket) {
  vec2 w(wind.x, wind.z), d(teeToBasket.x, teeToBasket.z);
  // The calm test uses the horizontal wind alone. The length test on the line keeps normalize from
  // dividing by about zero when tee and basket stand over the same point.
  if (Utility::MagnitudeToMPH(glm::length(w)) == 0 || glm::length(d) < 1e-4f) return "Calm";
  d = glm::normalize(d);
  // With the basket along +z, d is (0, 1) and right is (1, 0), which is +x.
  const vec2 right(d.y, -d.x);  // the thrower's right, looking down the line
  const float along = glm::dot(w, d), side = glm::dot(w, right);
  // The larger component names the wind, and a tie goes to the line. With along 3 and side -2 the
  // answer is "Tailwind"; with along 1 and side 2 the wind blows towards the right, so it reads
  // "From left".
  if (std::fabs(along) >= std::fabs(side)) return along > 0 ? "Tailwind" : "Headwind";
  return side > 0 ? "From left" : "From right";
}
// "+3 coins", "+1 coin", "+0 coins".
std::string CoinsText(int coins) { return "+" + std::to_string(coins) + (coins == 1 ? " coin" : " coins"); }
void ShowSummary(bool on) {
  PlayerManager* players = PlayerManager::Instance();
  if (players->PlayerSummaryControl) players->PlayerSummaryControl->Object().SetActive(on);
}
void BindSummary() {
  PlayerManager* players = PlayerManager::Instance();
  if (players->PlayerSummaryControl) players->BindPlayerControl();
}
}  // namespace

// Gives the state entries an empty screen to start from, so each one shows what it needs after
// this call; anything shown before it would be lost if it is in these lists. The disc break notice
// and the scorecard overlay are not in them and stay up across a state change until they are
// closed.
void HoleManager::ClearPanels() {
  for (auto* panel : {&Screen.HolePreviewPanel, &Screen.PreThrowPanel, &Screen.ThrowInputPanel, &Screen.FlightPanel,
                      &Screen.ThrowResultsPanel, &Screen.HoleResultsPanel, &Screen.DiscsPanel,
                      &Screen.RoundResultsPanel, &Screen.TripleClickUI, &Screen.ThrowSwipeInput, &Screen.ReplayPanel,
                      &Screen.Header, &Screen.PreThrowZoomPanel, &Screen.TapInButton})
    Show(*panel, false);
  // A tip belongs to the throw setup: one left open goes with it (and opens again at the next
  // setup until it is closed), rather than lying over the throw screen's own buttons.
  for (auto* tip : {&Screen.TooltipPanelPowerMeter, &Screen.TooltipPanelThrowSettings, &Screen.TooltipPanelSliders})
    Show(*tip, false);
  if (touch) {
    ShowSlider(touch->ZoomSlider, false);
    ShowSlider(touch->DiscAngleSlider, false);
  }
  ShowSummary(false);
  ShowPreviewPoint(false);
  if (Camera) Camera->ShowWind(false);
}

void HoleManager::ShowHeaderSet() {
  Show(Screen.Header, true);
  ShowSummary(true);
  if (Camera) Camera->ShowWind(true);
}

// The round info and the match score take turns: exactly one is asked to show, depending on the
// connection.
void HoleManager::RoundInfoOrMatchScore() {
  const bool match = MatchSide().IsConnected();
  Show(Screen.RoundInfo, !match);
  MatchSide().ShowScore(match);
}

// Writes the texts that belong to the hole itself. The distance and the wind direction need both
// tee and basket; without them those two texts keep what they had.
void HoleManager::BindHoleTexts() {
  SetText(Screen.CourseNameText, CurrentCourse.CourseName);
  SetText(Screen.HoleSeedText, std::to_string(CurrentHole.HoleSeed));
  char number[16];
  // Pads to two digits, so hole 7 reads "07" and hole 12 reads "12".
  std::snprintf(number, sizeof number, "%02d", CurrentHole.HoleNumber);
  SetText(Screen.HoleNumberText, number);
  SetText(Screen.HoleNameText, CurrentHole.HoleName);
  SceneObject* tee = TeeFocus();
  SceneObject* basket = BasketFocus();
  if (tee && basket) {
    const float d = Magnitude(tee->GetTransform().Position() - basket->GetTransform().Position());
    // Rounded down, so 249.9 feet reads "249 ft".
    SetText(Screen.HoleDistanceText, std::to_string(static_cast<int>(std::floor(Utility::UnitsToDistance(d)))) + " ft");
  }
  const vec3 wind = HoleEngine::Instance()->Wind;
  SetText(Screen.WindValueText, std::to_string(Utility::MagnitudeToMPH(Magnitude(wind))) + " mph");
  if (tee && basket) SetText(Screen.WindDirectionText, WindDirection(wind, basket->GetTransform().Position() -
                                                                             tee->GetTransform().Position()));
}

void HoleManager::BindRoundTexts() {
  RoundEngine* rounds = RoundEngine::Instance();
  SetText(Screen.RoundThrowsText, std::to_string(rounds->RoundThrows()));
  const std::string score = rounds->RoundScoreString();
  SetText(Screen.RoundScoreText, score);
  // The colour comes from the first character of the score text: "+2" is over par, "-1" is under
  // par, and anything else, an empty text included, takes the par colour.
  if (Screen.RoundScoreText)
    Screen.RoundScoreText->Color = !score.empty() && score[0] == '+'   ? OverParColor
                                   : !score.empty() && score[0] == '-' ? UnderParColor
                                                                       : ParColor;
}

void HoleManager::EnterHolePreview() {
  CurrentHoleSceneState = HoleSceneState::HolePreview;
  ClearPanels();
  Show(Screen.HolePreviewPanel, true);
  ShowHeaderSet();
  if (!MatchSide().IsConnected()) Show(Screen.RoundInfo, true);
  BindSummary();
  Show(Screen.TripleClickUI, false);
  if (touch) {
    ShowSlider(touch->ZoomSlider, false);
    ShowSlider(touch->DiscAngleSlider, false);
  }
  if (Tee* tee = CurrentTee.Get()) tee->SetBeam(false);
  CurrentCameraView = HolePreviewCameraView::TeeCamStart;
  // The start shot is loaded first and the tee shot straight after it, so the camera ends up on
  // the tee shot; swapping the two would leave it on the start shot.
  LoadShot(HoleCameraShot::TeeStart, TeeFocus(), BasketFocus(), nullptr, true);
  LoadShot(HoleCameraShot::Tee, TeeFocus(), BasketFocus());
  BindRoundTexts();
}

// Entered from PlayHole and from NextThrow, which have already placed the thrower and chosen disc
// and throw. This puts the screen, the meter and the touch controls in order around them.
void HoleManager::EnterPreThrow() {
  LogManager::Write("HoleManager: PreThrow.");
  MatchSide().Log();
  // The last flight's DelayedMeter may still be waiting to hide the meter. Left running, it would
  // take the meter away from this new setup.
  delayedMeterRoutine.Stop();
  setUp = true;

  CurrentHoleSceneState = HoleSceneState::PreThrow;
  ClearPanels();
  Show(Screen.PreThrowPanel, true);
  ShowHeaderSet();
  if (Screen.HoleCanvasGroup) Screen.HoleCanvasGroup->Alpha = 1;
  RoundInfoOrMatchScore();
  BindSummary();

  // ClearPanels has just hidden the tap-in button, the meter and the sliders, so the choice
  // between them is made again here.
  ShowThrowControls(withinTapInDistance);

  // The meter has to be Idle before PreThrowSetup: UpdateThrowSettings returns at once in any
  // other state, and the power would not be taken from the slider.
  if (TripleClickMeter) TripleClickMeter->ChangeState(TripleClickMeterState::Idle);
  if (touch) touch->SetEnabled(true);

  PreThrowSetup();

  if (Player) LoadShot(HoleCameraShot::PreThrow, Player->Focus.Get(), nullptr, nullptr, true);

  // Hands touch the transforms that aim the throw: the whole thrower, the arm and the hand. The
  // preview line is keyed to the hand's pose, so aiming that moves the hand gets a new line.
  // EnterThrowInput turns touch off again.
  if (touch && Player) {
    touch->SwipeHorizontalTransform = &Player->Object();
    touch->SwipeVerticalTransform = Player->Arm;
    touch->TwistTransform = Player->Hand;
    touch->TouchEnabled = true;
  }
  ShowTips();
}

// Tap-in and normal throw exclude each other: within tap-in range the button replaces the meter
// and both sliders.
void HoleManager::ShowThrowControls(bool tapIn) {
  Show(Screen.TapInButton, tapIn);
  Show(Screen.TripleClickUI, !tapIn);
  if (touch) {
    ShowSlider(touch->ZoomSlider, !tapIn);
    ShowSlider(touch->DiscAngleSlider, !tapIn);
  }
}

// Shows at most one tip per setup, the first in this order that has not been marked as shown. The
// marking is not done here, so a tip keeps its turn until its flag is set.
void HoleManager::ShowTips() {
  OptionsManager* options = OptionsManager::Instance();
  if (!options->ShowTooltips) return;
  if (!options->TooltipShownPowerMeter)
    Show(Screen.TooltipPanelPowerMeter, true);
  else if (!options->TooltipShownThrowSettings)
    Show(Screen.TooltipPanelThrowSettings, true);
  else if (!options->TooltipShownSliders)
    Show(Screen.TooltipPanelSliders, true);
}

void HoleManager::EnterThrowInput() {
  CurrentHoleSceneState = HoleSceneState::ThrowInput;
  ClearPanels();
  Show(Screen.ThrowInputPanel, true);
  ShowThrowInput();
  if (MatchSide().IsConnected()) MatchSide().ShowScore(false);
  // The aim is fixed from here on; EnterPreThrow turns touch back on for the next throw.
  if (touch) touch->TouchEnabled = false;
}

void HoleManager::EnterFlight() {
  CurrentHoleSceneState = HoleSceneState::Flight;
  ClearPanels();
  Show(Screen.FlightPanel, true);
  // The meter stays up at the start of the flight, so the player can see where it stopped.
  // DelayedMeter hides it about a second and a half later.
  Show(Screen.TripleClickUI, true);
  if (touch) {
    ShowSlider(touch->ZoomSlider, false);
    ShowSlider(touch->DiscAngleSlider, false);
  }
  if (MatchSide().IsConnected()) MatchSide().ShowScore(false);
  flightCameraRoutine = StartRoutine(StartFlightCamera());
  delayedMeterRoutine = StartRoutine(DelayedMeter());
}

// WatchFlight has already counted the throw by the time this runs. The statistics, the wear and
// the new lie that follow all belong to the batch, so a new write for this step has to come before
// the commit.
void HoleManager::EnterThrowResults() {
  LogManager::Write("HoleManager: ThrowResults.");
  MatchSide().Log();
  // The throw's count, the disc's wear and the new lie land together: a kill in between
  // would replay the throw from the old lie and count it twice.
  DataAccess::WriteBatch batch("ThrowResults");
  IncreaseThrowStatistics();
  CurrentHoleSceneState = HoleSceneState::ThrowResults;
  ClearPanels();
  Show(Screen.ThrowResultsPanel, true);
  ShowHeaderSet();
  RoundInfoOrMatchScore();
  BindSummary();
  ThrowResultsBookkeeping();
  batch.Commit();
}

// Reached by a disc that goes in and by TapIn, both of which add the last throw to
// CurrentHoleResult first. The hole is filed before the texts are bound, and the thrower is moved
// last.
void HoleManager::EnterHoleResults() {
  LogManager::Write("HoleManager: HoleResults.");
  MatchSide().Log();
  KestrinAudio* audio = KestrinAudio::Instance();
  audio->StopMusic();
  audio->PlayResultMusic();
  // Everything the finished hole earns and files (its result, the round, XP, coins,
  // statistics, wear) in one write: after a kill the hole is either still to finish or done.
  DataAccess::WriteBatch batch("HoleResults");
  IncreaseThrowStatistics();
  if (Outcomes) Outcomes->FinishHole();

  // StepBesideBasket moves the thrower at the end of this method, so the spot the hole was
  // finished from is kept here for ThrowerLie.
  holedFrom = Player ? Player->GetTransform().Position() : vec3(0);
  CurrentHoleSceneState = HoleSceneState::HoleResults;
  ClearPanels();
  Show(Screen.HoleResultsPanel, true);
  Show(Screen.TapInButton, false);  // the hole is over
  Show(Screen.HoleReplayButton, static_cast<bool>(DiscFlyer));
  ShowHeaderSet();
  // A tap-in throws no disc, so there is no flight to play back.
  Show(Screen.PlayReplayButton, !tappedIn);
  RoundInfoOrMatchScore();
  BindSummary();

  BeatUpDisc(PlayerManager::Instance()->CurrentDisc, 0.01f);
  if (Player && Player->FlightLine) Player->FlightLine->Deactivate();

  RoundEngine* rounds = RoundEngine::Instance();
  const int throws = rounds->CurrentHoleResult.Throws;
  SetText(Screen.HoleThrowsText, std::to_string(throws));
  // Without outcomes, or with an empty score name, the plain count is shown: "1 throw", "4
  // throws".
  std::string text = Outcomes ? Outcomes->ScoreHole() : std::string();
  if (text.empty()) text = std::to_string(throws) + (throws == 1 ? " throw" : " throws");
  SetText(Screen.HoleResultsText, text);
  const std::string code = HoleCodeText();
  SetText(Screen.HoleCodeText, code.empty() ? "-" : code);
  SetText(Screen.ToPinDistanceText, "-");
  if (Outcomes) {
    const HoleReward reward =
        HoleScoring::RewardFor(throws, rounds->CurrentRound.CurrentTeeLength, rounds->CurrentRound.CurrentBasketLength);
    SetText(Screen.HoleXPText, "+" + std::to_string(reward.XP) + " XP");
    SetText(Screen.HoleCoinsText, CoinsText(reward.Coins));
  }
  // The header's round score counts this hole now that the round has filed it.
  BindRoundTexts();
  // Sent once the hole is filed, because the update reads RoundOver and the throw count.
  SendParticipantDataUpdate();

  // The stored lie and count belong to the finished hole. They are cleared inside the batch, so
  // that a restart does not carry them into the next one.
  rounds->CurrentRound.CurrentPosition = vec2(0, 0);
  rounds->CurrentRound.HoleThrows = 0;
  // The round's outcomes file the hole and this reset in one write; without them it is ours.
  if (!Outcomes) DataAccess::UpdateRound(rounds->CurrentRound);
  batch.Commit();

  LoadShot(HoleCameraShot::Basket, BasketFocus(), TeeFocus());
  StepBesideBasket();
}

void HoleManager::EnterDiscs() {
  CurrentHoleSceneState = HoleSceneState::Discs;
  ClearPanels();
  Show(Screen.DiscsPanel, true);
  CurrentDisc = PlayerManager::Instance()->CurrentDisc;
  if (DiscsUI* bag = PlayerDiscsUI.Get()) {
    // With a bag screen, the thrower's own discs are shown there; without one, the plain list is
    // filled instead.
    if (Player) bag->ShowBag(Player->Discs);
  } else {
    FillDiscList();
  }
}

void HoleManager::EnterRoundResults() {
  CurrentHoleSceneState = HoleSceneState::RoundResults;
  KestrinAudio* audio = KestrinAudio::Instance();
  audio->StopMusic();
  audio->PlayResultMusic();
  ClearPanels();
  Show(Screen.RoundResultsPanel, true);
  BindScorecard(Screen.RoundResultsScorecard.Get());
  Show(Screen.GameServicesSubmitScoreButton, true);
  BindRoundTexts();
  // What the round earned, from its holes as they were rewarded.
  const RoundData& round = rounds()->CurrentRound;
  int xp = 0, coins = 0;
  for (const HoleResult& hole : rounds()->HoleResults) {
    // The rewards are worked out again from each hole's throws, with the same formula and the same
    // round lengths that EnterHoleResults uses for its texts.
    const HoleReward reward = HoleScoring::RewardFor(hole.Throws, round.CurrentTeeLength, round.CurrentBasketLength);
    xp += reward.XP;
    coins += reward.Coins;
  }
  // The player's XP already includes this round, so the level before it comes from taking the sum
  // off again. With 5000 XP now and 300 earned, the levels of 4700 and 5000 are compared.
  const int64_t now = PlayerManager::Instance()->CurrentPlayer.XP;
  // XP is 64 bits wide and XPToLevel is given an int. The upper clamp of 2000000000 keeps the cast
  // in range, and the lower one keeps the difference from going below zero.
  const int before = Utility::XPToLevel(static_cast<int>(std::max<int64_t>(0, now - xp))),
            after = Utility::XPToLevel(static_cast<int>(std::min<int64_t>(now, 2000000000)));
  // CoinsText starts with a plus sign, which does not fit in the sentence: "+5 coins" becomes "5
  // coins".
  std::string earned = "This round earned " + std::to_string(xp) + " XP and " + CoinsText(coins).substr(1) + ".";
  if (after > before) earned += " Level " + std::to_string(before) + " to " + std::to_string(after) + "!";
  SetText(Screen.RoundEarnedText, earned);
}

}  // namespace kestrin
