// The throw cycle: the set-up at the tee or the lie, the settings, the release, the flight
// watch, the throw results with the water rule, the next throw and the tap-in.
#include <cmath>

#include "audio/KestrinAudio.h"
#include "audio/MenuSounds.h"
#include "equipment/DiscControl.h"
#include "equipment/DiscWear.h"
#include "flight/Disc.h"
#include "flight/FlightLine.h"
#include "flight/FlightManager.h"
#include "flight/Flyer.h"
#include "flight/StepFlyer.h"
#include "flight/Throw.h"
#include "formulas/Utility.h"
#include "holegen/Basket.h"
#include "holegen/HoleEngine.h"
#include "holegen/Tee.h"
#include "holeplay/HoleManager.h"
#include "platform/ui/UiHandles.h"
#include "holeplay/RoundEngine.h"
#include "holeplay/ThrowChoice.h"
#include "input/Player.h"
#include "input/SwipeInput.h"
#include "input/TouchController.h"
#include "input/TripleClickMeter.h"
#include "persistence/DataAccess.h"
#include "platform/Mesh.h"
#include "platform/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiSlider.h"
#include "progression/PlayerManager.h"

namespace kestrin {

namespace {
// How far to the side of the basket the thrower stands at the hole's results.
constexpr float kBesideBasket = 1.8f;
// Measures in three dimensions and rounds down to whole feet, so 31.8 reads 31. DistanceToPin is
// made from the same number, which means the disc and throw choices work from the distance the
// player reads.
int DisplayDistance(vec3 a, vec3 b) { return static_cast<int>(std::floor(Utility::UnitsToDistance(Magnitude(a - b)))); }
// Every distance the player reads says it is feet ("Last throw 4" read as a throw count).
std::string Feet(int distance) { return std::to_string(distance) + " ft"; }
PlayerData& CurrentPlayer() { return PlayerManager::Instance()->CurrentPlayer; }
// A reference to the PlayerManager's own record: assigning to it changes the disc in the hand for
// everyone who reads it there.
DiscData& HeldDisc() { return PlayerManager::Instance()->CurrentDisc; }
using MenuSounds::Click;
// Colours a disc model. A missing model, renderer or material leaves it as it is; alpha is forced
// to 1, and the colour is converted to linear before it is set.
void Tint(SceneObject* model, vec4 baseColor) {
  if (!model) return;
  if (auto* renderer = model->GetComponent<MeshRenderer>())
    if (renderer->GetMaterial())
      renderer->GetMaterial()->SetColor(Color(baseColor.r, baseColor.g, baseColor.b, 1).Linear());
}
}  // namespace

// Starts the hole from the tee and ends by entering PreThrow. The order matters: the thrower is
// placed first, the disc is chosen from the distance that gives, the throw is chosen from the same
// distance, and the preview is drawn from the result.
void HoleManager::PlayHole() {
  // A disc left from a quit hole goes before the new one is thrown.
  DestroyThrownDisc();
  RoundEngine* rounds = RoundEngine::Instance();
  rounds->PlayHole();
  // The count carries on from the stored round, so a hole left after two throws goes on with 2 and
  // not with 0.
  rounds->CurrentHoleResult.Throws = rounds->CurrentRound.HoleThrows;

  Tee* tee = CurrentTee.Get();
  const vec3 spawn =
      tee ? (tee->SpawnPoint ? tee->SpawnPoint->GetTransform().Position() : tee->GetTransform().Position()) : vec3(0);
  // The figure is made once and kept; later holes only move it to the new spawn point. A missing
  // template stops the hole, since nothing below can work without a thrower.
  if (!Player) {
    SceneObject* figure = Templates::Instantiate(PlayerTemplate, Object().GetWorld());
    if (!figure) throw Error("HoleManager: no thrower template \"" + PlayerTemplate + "\".");
    figure->GetTransform().SetPositionAndRotation(spawn, QuatIdentity);
    Player = figure->GetComponent<kestrin::Player>();
  } else {
    Player->GetTransform().SetPosition(spawn);
  }
  // The bag is loaded before the check below and before SetupDisc, as both pick from
  // Player->Discs.
  Player->LoadDiscs();
  // A nameless disc with no flight numbers never leaves the hand: better to say so than to
  // let the player (or the bot) throw it for ever.
  if (!ThrowChoice::Pick(Player->Discs, 0))
    throw Error("No disc in the bag can be thrown (the bag is empty or its discs are damaged), so the hole cannot start.");
  Player->Reset();
  SetupDisc();
  SetupThrow();
  Player->SetDiscMesh(HeldDisc().MoldTypeId);
  if (CurrentBasket) Player->FaceTowards(CurrentBasket->GetTransform().Position());

  ShowThrowControls(false);
  if (touch) {
    touch->CurrentDiscAngle = 0;
    // The value 0.5 goes with a disc angle of 0. It is set without a notification, so the slider's
    // change handler does not run in the middle of the setup.
    if (touch->DiscAngleSlider) touch->DiscAngleSlider->SetValueWithoutNotify(0.5f);
  }
  kestrin::Throw* record = Player->Throw.Get();
  // The meter keeps its own copies of pace and scale, so they are handed over after SetupThrow has
  // chosen them and before the refresh.
  if (TripleClickMeter && record) {
    TripleClickMeter->ThrowPace = record->ThrowPace;
    TripleClickMeter->CurrentThrowScale = record->ThrowScale;
    TripleClickMeter->PlayerPuttingValue = CurrentPlayer().Putting;
    TripleClickMeter->Refresh();
  }
  if (Player->FlightLine) Player->FlightLine->Activate();
  if (StepFlyer* step = Player->FlightLineStepFlyer.Get()) {
    step->CurrentThrow = record;
    step->ThrowPowerModifier = CurrentPlayer().Power;
    if (touch) touch->FlightLineStepFlyer = step;
  }
  if (record) record->ThrowHand = static_cast<ThrowHand>(CurrentPlayer().Handedness);
  UpdateThrowLine();

  // The avatar stands on the ground below the thrower. SendParticipantDataUpdate reads its
  // position from this anchor, so the anchor moves first.
  if (AvatarAnchor) {
    const vec3 p = Player->GetTransform().Position();
    AvatarAnchor->GetTransform().SetPosition(vec3(p.x, HoleEngine::Instance()->GetHeight(p.x, p.z), p.z));
  }
  SendParticipantDataUpdate();
  DiscHasHit = false;
  SwitchState(HoleSceneState::PreThrow);
}

// Measures the distance to the basket and takes the bag's pick for it. The pick is copied into the
// held disc; with no pick the player keeps the disc already in the hand. Without a thrower or a
// basket, DistanceToPin is left alone.
void HoleManager::SetupDisc() {
  if (!Player || !CurrentBasket) return;
  DistanceToPin =
      static_cast<float>(DisplayDistance(Player->GetTransform().Position(), CurrentBasket->GetTransform().Position()));
  if (const DiscData* pick = ThrowChoice::Pick(Player->Discs, ThrowChoice::MoldTypeFor(DistanceToPin)))
    HeldDisc() = *pick;
}

// Picks scale and pace from DistanceToPin, so SetupDisc has to run first or the choice is made for
// the previous lie.
void HoleManager::SetupThrow() {
  if (!Player || !Player->Throw) return;
  kestrin::Throw& record = *Player->Throw;
  // An empty record takes the placeholder's disc, so the preview has a disc to fly before anything
  // is thrown.
  if (!record.Disc && Player->DiscPlaceholder) record.Disc = Player->DiscPlaceholder->GetComponent<kestrin::Disc>();
  const ScaleAndPace choice = ThrowChoice::For(DistanceToPin, CurrentPlayer().Power);
  record.ThrowScale = choice.Scale;
  record.ThrowPace = choice.Pace;
  if (TripleClickMeter) TripleClickMeter->CurrentThrowScale = choice.Scale;
}

// Brings everything the player sees before a throw into line with the current disc and lie.
// EnterPreThrow calls it after setting the meter to Idle.
void HoleManager::PreThrowSetup() {
  if (Tee* tee = CurrentTee.Get()) tee->SetBeam(true);
  if (Player && Player->FlightLine) Player->FlightLine->Activate();
  // The preview flyer goes back to the start of its path.
  if (Player && Player->FlightLineStepFlyer) Player->FlightLineStepFlyer->CurrentStep = 0;
  UpdateThrowSettings();
  BindRoundTexts();
  if (Player && CurrentBasket)
    DistanceToPin = static_cast<float>(
        DisplayDistance(Player->GetTransform().Position(), CurrentBasket->GetTransform().Position()));
  SetText(Screen.ToPinDistanceText, Feet(static_cast<int>(DistanceToPin)));
  const DiscData& disc = HeldDisc();
  if (DiscControl* card = ActiveDiscControl.Get()) card->LoadDisc(disc);
  // Condition is a fraction, shown as a rounded percentage: 0.876 reads "88%".
  SetText(Screen.ActiveDiscText,
          disc.MoldName + "  " + std::to_string(static_cast<int>(std::lround(disc.Condition * 100))) + "%");
  if (Player) Tint(Player->Disc.Get(), disc.BaseColor);
  UpdateThrowLine();
  if (Player) Player->SetDiscMesh(disc.MoldTypeId);
  RefreshThrowLabels();
}

void HoleManager::RefreshThrowLabels() {
  if (!Player || !Player->Throw) return;
  SetText(Screen.ThrowTypeButtonText, ToString(Player->Throw->ThrowType));
  SetText(Screen.ThrowPaceButtonText, ToString(Player->Throw->ThrowPace));
  SetText(Screen.ThrowScaleButtonText, ToString(Player->Throw->ThrowScale));
}

// Points the preview at the throw record and the held disc. The settings, the lean and the cycling
// buttons all end here, so it has to be cheap to call when nothing has changed.
void HoleManager::UpdateThrowLine() {
  if (!Player || !Player->Throw) return;
  kestrin::Throw& record = *Player->Throw;
  if (!record.Disc && Player->DiscPlaceholder) record.Disc = Player->DiscPlaceholder->GetComponent<kestrin::Disc>();
  if (record.Disc) {
    // The record holds its own copy of the disc data, renewed only when the disc or its condition
    // differs. Wear from 0.80 to 0.79 makes a new copy; a repeated call with the same disc does
    // not allocate.
    const DiscData& held = HeldDisc();
    if (!record.Disc->DiscData || record.Disc->DiscData->DiscId != held.DiscId ||
        record.Disc->DiscData->Condition != held.Condition)
      record.Disc->DiscData = std::make_shared<DiscData>(held);
  }
  if (FlightLine* line = Player->FlightLine.Get()) {
    line->CurrentThrow = &record;
    line->ThrowPowerModifier = CurrentPlayer().Power;
  }
  if (StepFlyer* step = Player->FlightLineStepFlyer.Get()) {
    step->CurrentThrow = &record;
    step->Fly();
  }
  RefreshPreviewIfChanged();
}

// Rebuilds the flight line only when something in the key has changed, since building it is the
// costly part. The key holds the hand's pose, the throw's power, type, scale and pace, and the
// disc with its condition. Anything new that shapes the line has to go into PreviewKey too, or a
// change to it alone leaves the old line on screen.
void HoleManager::RefreshPreviewIfChanged() {
  if (!Player || !Player->Throw || !Player->Hand) return;
  FlightLine* line = Player->FlightLine.Get();
  if (!line || !line->Active) return;
  const kestrin::Throw& record = *Player->Throw;
  const Transform& hand = Player->Hand->GetTransform();
  PreviewKey key;
  key.position = hand.Position();
  key.rotation = hand.Rotation();
  key.power = record.ThrowPower;
  key.type = static_cast<int>(record.ThrowType);
  key.scale = static_cast<int>(record.ThrowScale);
  key.pace = static_cast<int>(record.ThrowPace);
  const DiscData* data = record.Disc && record.Disc->DiscData ? record.Disc->DiscData.get() : nullptr;
  // Without disc data both fields become -1, so gaining or losing the disc counts as a change.
  key.disc = data ? data->DiscId : -1;
  key.condition = data ? data->Condition : -1;
  if (key == previewKey) return;
  previewKey = key;
  // The ribbon is built in the hand's frame; it is drawn where the hand is now.
  line->GetTransform().SetPositionAndRotation(key.position, key.rotation);
  line->UpdateLine();
  ++previewRebuilds;
}

// While the meter is Idle its slider sets the planned power: at 0.5 the preview flies with half of
// MaxThrowPower. Once the meter runs this returns early, so the plan cannot overwrite the power
// the player is timing.
void HoleManager::UpdateThrowSettings() {
  if (!TripleClickMeter || TripleClickMeter->CurrentState != TripleClickMeterState::Idle) return;
  if (TripleClickMeter->Slider) TripleClickMeter->SetValue = TripleClickMeter->Slider->Value();
  if (Player && Player->Throw)
    Player->Throw->ThrowPower = TripleClickMeter->SetValue * FlightManager::Tuning.MaxThrowPower;
  UpdateThrowLine();
}

void HoleManager::CycleThrowType() {
  Click();
  if (!Player || !Player->Throw) return;
  // A reference into the throw record, so the change is already in place when the labels and the
  // line are refreshed. A type other than these two is left as it is.
  ThrowType& type = Player->Throw->ThrowType;
  if (type == ThrowType::Backhand)
    type = ThrowType::Sidearm;
  else if (type == ThrowType::Sidearm)
    type = ThrowType::Backhand;
  RefreshThrowLabels();
  UpdateThrowLine();
}

void HoleManager::CycleThrowPace() {
  Click();
  if (!Player || !Player->Throw) return;
  ThrowPace& pace = Player->Throw->ThrowPace;
  pace = pace == ThrowPace::Control ? ThrowPace::Power : ThrowPace::Control;
  RefreshThrowLabels();
  // The meter has its own pace and is refreshed after the change, or it would go on running at the
  // old one.
  if (TripleClickMeter) {
    TripleClickMeter->ThrowPace = pace;
    TripleClickMeter->Refresh();
  }
  UpdateThrowLine();
}

void HoleManager::CycleThrowScale() {
  Click();
  if (!Player || !Player->Throw) return;
  ThrowScale& scale = Player->Throw->ThrowScale;
  // Drive, Approach, Putt and back to Drive.
  scale = scale == ThrowScale::Drive      ? ThrowScale::Approach
          : scale == ThrowScale::Approach ? ThrowScale::Putt
                                          : ThrowScale::Drive;
  if (TripleClickMeter) TripleClickMeter->CurrentThrowScale = scale;
  RefreshThrowLabels();
  UpdateThrowLine();
}

void HoleManager::SwitchThrowInputMethod() {
  CurrentThrowInputMethod =
      CurrentThrowInputMethod == ThrowInputMethod::Meter ? ThrowInputMethod::Swipe : ThrowInputMethod::Meter;
  ShowThrowInput();
}

// Hides both inputs and then shows the chosen one, so the two are not up together. SwipeInput is
// also disabled while the meter is in use, because hiding its panel does not clear its Enabled
// flag.
void HoleManager::ShowThrowInput() {
  Show(Screen.TripleClickUI, false);
  Show(Screen.ThrowSwipeInput, false);
  if (CurrentThrowInputMethod == ThrowInputMethod::Swipe) {
    Show(Screen.ThrowSwipeInput, true);
    if (SwipeInput) SwipeInput->Enabled = true;
  } else {
    Show(Screen.TripleClickUI, true);
    if (SwipeInput) SwipeInput->Enabled = false;
  }
}

void HoleManager::UpdateLean() {
  if (!TripleClickMeter || TripleClickMeter->CurrentState != TripleClickMeterState::Idle || !Player) return;
  Transform& body = Player->GetTransform();
  vec3 e = body.EulerAngles();
  // The roll is cleared before the old shift is undone. The shift was made along the upright
  // body's side axis, and undoing it along a tilted one would leave the body off its spot.
  body.SetEulerAngles(vec3(e.x, e.y, 0));
  body.Translate(vec3(-LeanTranslation, 0, 0), Space::Self);
  const float value = Screen.LeanSlider              ? Screen.LeanSlider->Value()
                      : TripleClickMeter->LeanSlider ? TripleClickMeter->LeanSlider->Value()
                                                     : 0.0f;
  // Remembered so that the next call can take exactly this shift off again.
  LeanTranslation = 2 * value;
  body.Translate(vec3(LeanTranslation, 0, 0), Space::Self);
  body.Rotate(Vec3::Forward, -60 * value, Space::Self);
  UpdateThrowLine();
}

void HoleManager::KeepZoomFocus() {
  if (!Player || !Player->FlightLineStepFlyer || !Player->FlightLineStepFlyerFocus) return;
  // The zoomed framing aims its tilt below its look point: lift the look point by as much, a
  // little ahead along the path, so the preview point, the line and what lies beyond show.
  const Transform& step = Player->FlightLineStepFlyer->GetTransform();
  // Only the heading is wanted: with y removed, a climbing or diving path does not push the look
  // point up or down.
  vec3 ahead = step.Forward();
  ahead.y = 0;
  ahead = Normalize(ahead);
  Player->FlightLineStepFlyerFocus->GetTransform().SetPosition(step.Position() + vec3(0, kZoomTilt, 0) + ahead * 3.0f);
}

void HoleManager::Zoom() {
  // The look point is placed first, because the zoom shot loaded below takes it as a target.
  KeepZoomFocus();
  ShowPreviewPoint(true);
  Show(Screen.PreThrowZoomPanel, true);
  Show(Screen.PreThrowPanel, false);
  if (Player && Player->FlightLineStepFlyer)
    LoadShot(HoleCameraShot::PreThrowZoom, &Player->FlightLineStepFlyer->Object(),
             &Player->FlightLineStepFlyer->Object(), Player->FlightLineStepFlyerFocus.Get());
  // The throw button is hidden while zoomed and comes back in ExitZoom, so leaving the zoom by
  // another way has to show it again.
  if (TripleClickMeter && TripleClickMeter->ThrowButton) TripleClickMeter->ThrowButton->Object().SetActive(false);
}

// The marker is found by its name among the step flyer's direct children; renaming it in the
// template would make this do nothing, without an error.
void HoleManager::ShowPreviewPoint(bool on) {
  if (!Player || !Player->FlightLineStepFlyer) return;
  for (Transform* child : Player->FlightLineStepFlyer->GetTransform().Children())
    if (child->Object().Name == "PreviewPoint") child->Object().SetActive(on);
}

void HoleManager::ExitZoom() {
  ShowPreviewPoint(false);
  Show(Screen.PreThrowZoomPanel, false);
  Show(Screen.PreThrowPanel, true);
  if (Player) LoadShot(HoleCameraShot::PreThrow, Player->Focus.Get(), nullptr, nullptr, true);
  if (TripleClickMeter && TripleClickMeter->ThrowButton) TripleClickMeter->ThrowButton->Object().SetActive(true);
  // Set without a notification, so putting the slider back does not run its change handler while
  // the zoom is closing.
  if (touch && touch->ZoomSlider) touch->ZoomSlider->SetValueWithoutNotify(0);
  if (Player && Player->FlightLineStepFlyer) Player->FlightLineStepFlyer->CurrentStep = 0;
}

// Each press moves the meter on by one step: Idle, Ready, Power, Accuracy, Done. The press that
// ends Accuracy also releases the disc, and at Done further presses do nothing until the meter is
// set back to Idle.
void HoleManager::NextTripleClickMeterState() {
  if (!TripleClickMeter) return;
  switch (TripleClickMeter->CurrentState) {
    case TripleClickMeterState::Idle:
      // Only the throw setup and the input screen may start the meter. A press during the flight
      // or over the results is ignored.
      if (CurrentHoleSceneState != HoleSceneState::PreThrow && CurrentHoleSceneState != HoleSceneState::ThrowInput)
        return;
      // The preview line goes when the input begins.
      if (Player && Player->FlightLine) Player->FlightLine->Deactivate();
      SwitchState(HoleSceneState::ThrowInput);
      TripleClickMeter->ChangeState(TripleClickMeterState::Ready);
      break;
    case TripleClickMeterState::Ready:
      TripleClickMeter->ChangeState(TripleClickMeterState::Power);
      break;
    case TripleClickMeterState::Power:
      TripleClickMeter->ChangeState(TripleClickMeterState::Accuracy);
      break;
    case TripleClickMeterState::Accuracy:
      TripleClickMeter->ChangeState(TripleClickMeterState::Done);
      if (Player && Player->Throw)
        Player->Throw->ThrowPower = FlightManager::Tuning.MaxThrowPower * TripleClickMeter->PowerValue;
      Throw();
      break;
    case TripleClickMeterState::Done:
      break;
  }
}

// Releases the disc when the chosen input reports that it has finished. The meter must be both
// Complete and in its Done state; an unfinished input leaves everything as it is, so this can be
// called again.
void HoleManager::ReleaseFromInput() {
  if (!Player || !Player->Throw) return;
  if (CurrentThrowInputMethod == ThrowInputMethod::Meter) {
    if (TripleClickMeter && TripleClickMeter->Complete &&
        TripleClickMeter->CurrentState == TripleClickMeterState::Done) {
      Player->Throw->ThrowPower = FlightManager::Tuning.MaxThrowPower * TripleClickMeter->PowerValue;
      Throw();
    }
  } else if (SwipeInput && SwipeInput->Complete) {
    Player->Throw->ThrowPower = FlightManager::Tuning.MaxThrowPower * SwipeInput->Modifier;
    SwipeInput->Reset();
    Throw();
  }
}

std::string HoleManager::ThrowReadout(float power, float degreesRight) {
  char text[96];
  const int percent = static_cast<int>(std::lround(std::isfinite(power) ? power * 100 : 0));
  if (!std::isfinite(degreesRight) || std::fabs(degreesRight) < 0.5f)
    std::snprintf(text, sizeof text, "Power %d%%, on line", percent);
  else
    std::snprintf(text, sizeof text, "Power %d%%, %.1f\u00b0 %s", percent, std::fabs(degreesRight),
                  degreesRight > 0 ? "right" : "left");
  return text;
}

// Releases the disc: the input gives power and error, the error turns the hand, and the new disc
// takes over the hand's pose and flies from there. Without a thrower, a throw record or a hand
// nothing happens, and the event is not raised either.
void HoleManager::Throw() {
  if (!Player || !Player->Throw || !Player->Hand) return;
  OnThrowReleasing.Raise();
  KestrinAudio::Instance()->PlayThrow();
  // The disc in the hand is hidden, since a separate one is made for the flight.
  if (Player->Disc) Player->Disc->SetActive(false);

  kestrin::Throw& record = *Player->Throw;
  float e = 0;
  if (CurrentThrowInputMethod == ThrowInputMethod::Swipe && SwipeInput) {
    record.ThrowPower = SwipeInput->Modifier * FlightManager::Tuning.MaxThrowPower;
    e = -SwipeInput->HorizontalModifier;
  } else if (CurrentThrowInputMethod == ThrowInputMethod::Meter && TripleClickMeter) {
    record.ThrowPower = TripleClickMeter->PowerValue * FlightManager::Tuning.MaxThrowPower;
    e = -TripleClickMeter->ThrowVarianceModifier();
  }
  LastAimError = e;
  Transform& hand = Player->Hand->GetTransform();
  // Accuracy narrows the turn: at 10 a full error turns the hand by 20 - 5 = 15 degrees, and an
  // error of 0.5 by 7.5. At 40 the factor reaches 0.
  const float turn = e * (20.0f - 0.5f * static_cast<float>(CurrentPlayer().Accuracy));
  // The hand is turned before its pose is copied to the disc below. That pose is how the aiming
  // error gets into the flight.
  hand.Rotate(Vec3::Up, turn, Space::Self);
  const std::string readout = ThrowReadout(record.ThrowPower / FlightManager::Tuning.MaxThrowPower, turn);
  SetText(Screen.FlightReadoutText, readout);
  SetText(Screen.ResultsReadoutText, readout);

  // Only one thrown disc exists at a time; the last one goes before Disc is pointed at the new
  // one.
  DestroyThrownDisc();
  World& world = Object().GetWorld();
  SceneObject* disc = Templates::Instantiate(DiscTemplate, world);
  if (!disc) throw Error("HoleManager: no disc template \"" + DiscTemplate + "\".");
  disc->GetTransform().SetPositionAndRotation(hand.Position(), hand.Rotation());
  Disc = disc;
  kestrin::Disc* component = disc->GetComponent<kestrin::Disc>();
  if (!component) component = disc->AddComponent<kestrin::Disc>();
  const DiscData& held = HeldDisc();
  // The flight gets its own copy, so wear on the held disc afterwards does not alter the thrown
  // one's data.
  component->DiscData = std::make_shared<DiscData>(held);
  if (SceneObject* model = component->DiscModel.Get()) {
    const int type = held.MoldTypeId;
    // A mold type outside the model list keeps the template's mesh.
    if (type >= 0 && type < static_cast<int>(Player->DiscModels.size()))
      if (auto* filter = model->GetComponent<MeshFilter>())
        filter->SharedMesh = Player->DiscModels[static_cast<size_t>(type)];
    Tint(model, held.BaseColor);
  }

  record.Disc = component;
  record.Wind = HoleEngine::Instance()->Wind;
  record.ThrowHand = static_cast<ThrowHand>(CurrentPlayer().Handedness);

  if (Player->FlightLine) Player->FlightLine->Deactivate();
  // The first place to return to from the water. If the disc does not pass over dry ground at all,
  // the next throw is made from where this one was.
  LastGroundPosition = Player->GetTransform().Position();

  Flyer* flyer = disc->GetComponent<Flyer>();
  if (!flyer) flyer = disc->AddComponent<Flyer>();
  DiscFlyer = flyer;
  // The flyer works from the thrower's own record, not a copy. Disc, wind and hand are therefore
  // filled in above, and the power modifier below, before Fly starts.
  flyer->CurrentThrow = &record;
  flyer->ThrowPowerModifier = CurrentPlayer().Power;
  flyer->Fly();
  LastThrowStart = hand.Position();
  SwitchState(HoleSceneState::Flight);
}

Routine HoleManager::StartFlightCamera() {
  co_await Seconds(0.001);
  // Disc and scale are read after the wait and not before it, so a disc that went in the meantime
  // is not used.
  const bool putt = Player && Player->Throw && Player->Throw->ThrowScale == ThrowScale::Putt;
  LoadShot(putt ? HoleCameraShot::FlightPutt : HoleCameraShot::Flight, Disc.Get());
  CurrentFlightCameraView = FlightCameraView::Flight;
}

// Hides the sliders once more just after the flight has begun, then leaves the meter up for
// another 1.5 seconds. EnterPreThrow stops the routine if the next setup comes sooner.
Routine HoleManager::DelayedMeter() {
  co_await Seconds(0.01);
  if (touch) {
    if (touch->ZoomSlider) touch->ZoomSlider->Object().SetActive(false);
    if (touch->DiscAngleSlider) touch->DiscAngleSlider->Object().SetActive(false);
  }
  co_await Seconds(1.5);
  Show(Screen.TripleClickUI, false);
}

// Goes from the flight to the bird's eye, then to the basket and back. The way back depends on the
// disc: after its first hit the hit shot is used, before it the following shot.
void HoleManager::CycleFlightCamera() {
  Click();
  SceneObject* disc = Disc.Get();
  switch (CurrentFlightCameraView) {
    case FlightCameraView::BirdsEye:
      LoadShot(HoleCameraShot::FlightBasket, BasketFocus(), disc, nullptr, true);
      CurrentFlightCameraView = FlightCameraView::Basket;
      break;
    case FlightCameraView::Basket:
      if (DiscFlyer && DiscFlyer->HasHit) {
        LoadShot(HoleCameraShot::FlightHit, disc, BasketFocus(), nullptr, true);
        CurrentFlightCameraView = FlightCameraView::FlightHit;
      } else {
        LoadShot(HoleCameraShot::Flight, disc, nullptr, nullptr, true);
        CurrentFlightCameraView = FlightCameraView::Flight;
      }
      break;
    case FlightCameraView::FlightStart:
    case FlightCameraView::Flight:
    case FlightCameraView::FlightHit:
      LoadShot(HoleCameraShot::FlightBirdsEye, disc, disc, nullptr, true);
      CurrentFlightCameraView = FlightCameraView::BirdsEye;
      break;
  }
}

// Follows the thrown disc until it stops, then counts the throw and moves to the hole results or
// the throw results. While it flies, this handles the first hit and keeps the last dry ground for
// the water rule.
void HoleManager::WatchFlight() {
  Flyer* flyer = DiscFlyer.Get();
  if (!flyer || !Disc) return;  // the disc went with a closed hole: nothing to count
  if (!flyer->Flying) {
    DiscHasHit = true;
    // Counted before the switch, because the entry actions of both result states read the number.
    RoundEngine::Instance()->CurrentHoleResult.Throws += 1;
    const vec3 from = Player && Player->Hand ? Player->Hand->GetTransform().Position() : LastThrowStart;
    const std::string distance = Feet(DisplayDistance(from, Disc->GetTransform().Position()));
    if (flyer->IsInTheHole) {
      SetText(Screen.ThrowDistanceHoleResultsText, distance);
      SwitchState(HoleSceneState::HoleResults);
    } else {
      SetText(Screen.ThrowDistanceText, distance);
      SwitchState(HoleSceneState::ThrowResults);
    }
    return;
  }
  if (flyer->HasHit && !DiscHasHit) {
    DiscHasHit = true;
    // Only the following shot gives way to the hit shot. A player who has chosen the bird's eye or
    // the basket keeps that view.
    if (CurrentFlightCameraView == FlightCameraView::Flight) {
      LoadShot(HoleCameraShot::FlightHit, Disc.Get(), BasketFocus());
      CurrentFlightCameraView = FlightCameraView::FlightHit;
    }
  }
  HoleEngine* engine = HoleEngine::Instance();
  // Without a biome the level is minus infinity, so any ground counts as dry. With water at 2.0,
  // ground at 2.3 is remembered and ground at 1.8 is not.
  const float water = engine->CurrentBiome ? engine->CurrentBiome->WaterHeight : -Physics::Infinity;
  if (flyer->Flying && flyer->GroundPosition.y > water) LastGroundPosition = flyer->GroundPosition;
}

// The throw is counted under its scale, so this has to run before the next setup chooses another
// one.
void HoleManager::IncreaseThrowStatistics() {
  if (Outcomes && Player && Player->Throw) Outcomes->CountThrow(Player->Throw->ThrowScale);
}

// Wears the disc and returns whether it broke, in which case the notice opens. The notice stays
// until CloseDiscBreakPanel, as ClearPanels leaves it alone.
bool HoleManager::BeatUpDisc(DiscData& disc, float amount) {
  const bool broke = DiscWear::WearDisc(disc, amount);
  if (broke) Show(Screen.DiscBreakPanel, true);
  // The bag's copy of the disc wears with it, so the next choice throws the worn disc.
  if (Player)
    for (DiscData& d : Player->Discs)
      if (d.DiscId == disc.DiscId) d.Condition = disc.Condition;
  return broke;
}

void HoleManager::CloseDiscBreakPanel() { Show(Screen.DiscBreakPanel, false); }

// Settles the throw on the ground: wear, water rule, distance left, the disc's tilt and the stored
// lie. The disc's position may still move until the water rule is done, so whatever uses the final
// lie comes after it.
void HoleManager::ThrowResultsBookkeeping() {
  // Done before the disc is looked up, so a throw whose disc has gone still wears the held one.
  BeatUpDisc(HeldDisc(), 0.01f);
  SceneObject* disc = Disc.Get();
  if (!disc) return;
  HoleEngine* engine = HoleEngine::Instance();
  Transform& pose = disc->GetTransform();
  vec3 p = pose.Position();
  // Put at ground height first, since the water test compares this height with the water level.
  p.y = engine->GetHeight(p.x, p.z);
  pose.SetPosition(p);
  // Clears an "OB" left from an earlier throw.
  if (Screen.ResultText) Screen.ResultText->Object().SetActive(false);

  RoundEngine* rounds = RoundEngine::Instance();
  if (engine->WaterEnabled && engine->CurrentBiome && p.y < engine->CurrentBiome->WaterHeight) {
    // The penalty comes on top of the throw WatchFlight counted: a first throw into the water
    // leaves the count at 2.
    rounds->CurrentHoleResult.Throws += 1;
    if (Outcomes) Outcomes->CountOutOfBounds();
    if (Screen.ResultText) {
      Screen.ResultText->SetText("OB");
      Screen.ResultText->Object().SetActive(true);
    }
    // Tells NextThrow to start from the last dry ground.
    OB = true;
    pose.SetPosition(LastGroundPosition);
  }
  SetText(Screen.HoleThrowsText, std::to_string(rounds->CurrentHoleResult.Throws));
  if (CurrentBasket) {
    // From where the next throw is made: after a return from the water, or the step back
    // from a lie at the basket, the disc's own spot would read another distance.
    const vec3 at = pose.Position();
    const vec3 spot = ThrowerSpot(vec3(at.x, engine->GetHeight(at.x, at.z), at.z));
    const std::string d = Feet(DisplayDistance(spot, CurrentBasket->GetTransform().Position()));
    SetText(Screen.ToPinDistanceText, d);
    SetText(Screen.ThrowResultsToPinText, d);
  }

  // The ray starts one unit above the disc and is 2 long, so it reaches one unit below it. A hit
  // on the disc itself is ignored; otherwise the disc is tilted to lie flat on the slope.
  RaycastHit hit;
  if (Physics::Raycast(pose.Position() + Vec3::Up, Vec3::Down, hit, 2.0f, GroundMask) && hit.Object() != disc)
    pose.SetRotation(FromToRotation(pose.Up(), hit.Normal) * pose.Rotation());

  const vec3 rest = pose.Position();
  if (AvatarAnchor) AvatarAnchor->GetTransform().SetPosition(vec3(rest.x, engine->GetHeight(rest.x, rest.z), rest.z));
  // Only x and z are stored; a height for the lie can be read from the terrain again.
  rounds->CurrentRound.CurrentPosition = vec2(rest.x, rest.z);
  rounds->CurrentRound.HoleThrows += 1;
  DataAccess::UpdateRound(rounds->CurrentRound);
  LoadShot(HoleCameraShot::PostThrow, disc, BasketFocus(), BasketFocus());
  SendParticipantDataUpdate();
}

// Keeps the thrower from standing inside the basket. A lie at least one unit away is used as it
// is; from one 0.4 away on level ground, the thrower steps back 1.5 and stands 1.9 from the
// basket.
vec3 HoleManager::ThrowerSpot(vec3 lie) const {
  if (!CurrentBasket) return lie;
  const vec3 basket = CurrentBasket->GetTransform().Position();
  if (Magnitude(lie - basket) >= 1.0f) return lie;
  // Facing the basket (as FaceTowards turns the thrower), 1.5 straight back.
  const quat facing = Normalize(LookRotation(vec3(basket.x, lie.y, basket.z) - lie, Vec3::Up, QuatIdentity));
  return lie + facing * vec3(0, 0, -1.5f);
}

// At the hole results the figure has been moved beside the basket, so the spot saved in holedFrom
// is the true lie there.
vec3 HoleManager::ThrowerLie() const {
  if (CurrentHoleSceneState == HoleSceneState::HoleResults) return holedFrom;
  return Player ? Player->GetTransform().Position() : vec3(0);
}

void HoleManager::StepBesideBasket() {
  SceneObject* basketFocus = BasketFocus();
  SceneObject* teeFocus = TeeFocus();
  if (!Player || !CurrentBasket || !basketFocus || !teeFocus) return;
  // The results camera hangs behind the basket's focus, looking towards the tee, and to its
  // left (a negative offset): the thrower on the line to the tee stands in the basket on
  // screen, so it goes to the right, a little towards the camera.
  const vec3 basket = CurrentBasket->GetTransform().Position();
  vec3 towardsTee = teeFocus->GetTransform().Position() - basketFocus->GetTransform().Position();
  towardsTee.y = 0;
  // With the tee straight above or below the basket there is no heading to take, so a fixed one
  // stands in.
  if (!CanLookRotation(towardsTee)) towardsTee = Vec3::Forward;
  const quat view = LookRotation(towardsTee, Vec3::Up, QuatIdentity);
  // In the view's frame this is 1.8 to the right and 0.9 back, then set on the terrain's height
  // below.
  const vec3 spot = basket + view * vec3(kBesideBasket, 0, -kBesideBasket * 0.5f);
  HoleEngine* engine = HoleEngine::Instance();
  Transform& body = Player->GetTransform();
  body.SetPositionAndRotation(vec3(spot.x, engine->GetHeight(spot.x, spot.z), spot.z), QuatIdentity);
  // The thrower faces a point six units from the basket on the camera's side, and so looks roughly
  // towards the viewer.
  Player->FaceTowards(basket + view * vec3(0, 0, -6.0f));
}

// Moves the thrower to the disc and sets up the next throw, ending in PreThrow. The thrown disc
// marks the lie, so it is destroyed only after its position has been used.
void HoleManager::NextThrow() {
  Click();
  if (!Player) return;
  if (touch) {
    touch->CurrentDiscAngle = 0;
    if (touch->DiscAngleSlider) touch->DiscAngleSlider->SetValueWithoutNotify(0.5f);
  }
  if (TripleClickMeter) TripleClickMeter->Reset();
  // The body is placed afresh below. An old shift kept here would be taken off again by the next
  // UpdateLean and pull the thrower away from the lie.
  LeanTranslation = 0;
  Player->Reset();
  HoleEngine* engine = HoleEngine::Instance();
  if (OB) {
    if (Disc) Disc->GetTransform().SetPosition(LastGroundPosition);
    OB = false;
  }
  Transform& body = Player->GetTransform();
  // With no disc left the thrower stays where it is and throws from there again.
  if (Disc) {
    const vec3 d = Disc->GetTransform().Position();
    body.SetPositionAndRotation(vec3(d.x, engine->GetHeight(d.x, d.z), d.z), QuatIdentity);
  }
  // Taken before the step back from the basket, so the avatar and ThrowerSpot both start from the
  // real lie.
  const vec3 lie = body.Position();
  if (AvatarAnchor) {
    const vec3 p = body.Position();
    AvatarAnchor->GetTransform().SetPosition(vec3(p.x, engine->GetHeight(p.x, p.z), p.z));
    MatchSide().MoveLocalAvatar(AvatarAnchor->GetTransform().Position());
  }
  CurrentFlightCameraView = FlightCameraView::FlightStart;
  if (CurrentBasket) {
    // Turning first is enough: ThrowerSpot steps straight back on the same line, so the thrower
    // still faces the basket afterwards.
    Player->FaceTowards(CurrentBasket->GetTransform().Position());
    body.SetPosition(ThrowerSpot(lie));
  }
  // The distance is measured from the thrower, so the choice waits until the body is on its final
  // spot.
  SetupDisc();
  SetupThrow();
  if (Player->FlightLine) Player->FlightLine->Activate();
  // Decides which controls the setup offers. EnterPreThrow reads this flag again after clearing
  // the panels, and TapIn refuses to run without it.
  withinTapInDistance = ThrowChoice::WithinTapIn(SceneDistanceToPin(), CurrentPlayer().Putting);
  ShowThrowControls(withinTapInDistance);
  if (TripleClickMeter && Player->Throw) {
    TripleClickMeter->ThrowPace = Player->Throw->ThrowPace;
    TripleClickMeter->Refresh();
  }
  // Until here record.Disc may still be the thrown disc. UpdateThrowLine looks for the placeholder
  // only when that field is empty, so the destroy goes before it.
  DestroyThrownDisc();
  UpdateThrowLine();
  DiscHasHit = false;
  SwitchState(HoleSceneState::PreThrow);
}

// Finishes the hole without a flight. It does what WatchFlight would have done, adding one throw
// and the distance text, and then goes straight to the hole results. Outside tap-in range or
// outside PreThrow the call has no effect, so a second press cannot count twice.
void HoleManager::TapIn() {
  if (!withinTapInDistance || CurrentHoleSceneState != HoleSceneState::PreThrow) return;
  KestrinAudio::Instance()->PlayChains();
  if (Player && Player->Disc) Player->Disc->SetActive(false);
  RoundEngine::Instance()->CurrentHoleResult.Throws += 1;
  if (Player && Player->Hand && CurrentBasket)
    SetText(Screen.ThrowDistanceHoleResultsText,
            Feet(DisplayDistance(Player->Hand->GetTransform().Position(), CurrentBasket->GetTransform().Position())));
  // Set before the switch, because EnterHoleResults uses it to leave out the replay button.
  tappedIn = true;
  SwitchState(HoleSceneState::HoleResults);
}

// The local player's lie, throws and whether the hole is done, for the other device.
void HoleManager::SendParticipantDataUpdate() {
  MatchLink& match = MatchSide();
  if (!match.IsConnected()) return;
  MatchPlayerState state;
  const vec3 p = AvatarAnchor ? AvatarAnchor->GetTransform().Position() : vec3(0);
  // Rounds to two decimals, so 12.3456 is sent as 12.35.
  auto cents = [](float v) { return std::round(v * 100.0f) / 100.0f; };
  state.Position = vec3(cents(p.x), cents(p.y), cents(p.z));
  RoundEngine* rounds = RoundEngine::Instance();
  state.Throws = rounds->CurrentHoleResult.Throws;
  state.HoleCompleted = rounds->RoundOver;
  match.SetParticipant(state);
  // A finished hole hides the canvas and the wind; OpenReplayPanel shows the canvas again for as
  // long as a replay is open.
  if (state.HoleCompleted) {
    Show(Screen.HoleCanvas, false);
    if (Camera) Camera->ShowWind(false);
    match.CompleteHole();
  }
}

}  // namespace kestrin
