/*
 * Plays a hole of disc golf without a person, spreading the work over many frames. Update reads
 * the session's scene state and picks the action: in PreThrow a disc is drawn, then Aim and
 * PickPower pass control between them through `step` until Release opens the throw input, where
 * RunMeter or SwipeThrow makes the throw. The choices go out as button presses, slider values and
 * raised gesture events, and their effect is read back from the flight line's points. `power` and
 * `useSwipe` carry the decision from the setup to the throw and on into Report.
 */
#include "holeplay/ThrowBot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "equipment/DiscControl.h"
#include "equipment/DiscsUI.h"
#include "flight/FlightLine.h"
#include "flight/Flyer.h"
#include "formulas/Utility.h"
#include "holegen/Basket.h"
#include "holegen/HoleEngine.h"
#include "holeplay/HoleManager.h"
#include "holeplay/RoundEngine.h"
#include "holeplay/ThrowChoice.h"
#include "input/Player.h"
#include "input/TouchController.h"
#include "input/TripleClickMeter.h"
#include "platform/FrameLoop.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/input/Gestures.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiSlider.h"
#include "progression/PlayerManager.h"

namespace kestrin {

namespace {
// Heading about the vertical axis in degrees: 0 along +z, 90 along +x.
float Yaw(vec3 v) { return std::atan2(v.x, v.z) * Rad2Deg; }
// Brings a difference of headings into -180..180 so a turn takes the short way round: 170 - (-170)
// = 340 becomes -20.
float Wrap(float degrees) {
  while (degrees > 180) degrees -= 360;
  while (degrees < -180) degrees += 360;
  return degrees;
}
float Horizontal(vec3 a, vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
vec2 Screen() {
  vec2 size(static_cast<float>(Input::ScreenWidth()), static_cast<float>(Input::ScreenHeight()));
  // With no window size reported yet the UI's screen stands in, as it does in
  // SwipeInput::SwipeEnd, so a stroke is sized against the height it will be measured with.
  if (!(size.x > 0) || !(size.y > 0)) size = Ui::ScreenSize();
  return size;
}
std::string Vec(vec3 v) {
  char text[96];
  std::snprintf(text, sizeof text, "[%.2f, %.2f, %.2f]", static_cast<double>(v.x), static_cast<double>(v.y),
                static_cast<double>(v.z));
  return text;
}
}  // namespace

// Seed is read here, so it must be set before Start runs; the same seed and bags then give the
// same draws in PickDisc.
void ThrowBot::Start() {
  random.Reseed(Seed);
  startFrame = Time::FrameCount();
}

HoleManager* ThrowBot::Session() const { return HoleManager::Instantiated() ? HoleManager::Instance() : nullptr; }

// Needs a live session: the pointer is not tested here, and Update returns before any press when
// there is none.
bool ThrowBot::Press(const std::string& name) { return Session()->PressButton(name); }

// Walks the preview points in world space to the first one at or under the ground and interpolates
// the crossing. The first and last points are not used, hence the minimum of three.
bool ThrowBot::PredictedLanding(vec3& landing) const {
  HoleManager* session = Session();
  if (!session->Player || !session->Player->FlightLine) return false;
  const FlightLine& line = *session->Player->FlightLine;
  const auto& points = line.Points();
  if (points.size() < 3) return false;
  const Transform& frame = line.GetTransform();
  HoleEngine* engine = HoleEngine::Instance();
  vec3 previous = frame.TransformPoint(points[1]);
  for (size_t i = 2; i + 1 < points.size(); ++i) {
    const vec3 p = frame.TransformPoint(points[i]);
    if (p.y <= engine->GetHeight(p.x, p.z)) {
      // Between the last point above the ground and the first below it.
      const float above = previous.y - engine->GetHeight(previous.x, previous.z);
      const float below = engine->GetHeight(p.x, p.z) - p.y;
      // The share of the segment that lies above ground: 3 above and 1 below gives 0.75. When both
      // are 0 there is nothing to divide, and the previous point is the landing.
      const float t = above + below > 0 ? above / (above + below) : 0;
      landing = previous + (p - previous) * t;
      return true;
    }
    previous = p;
  }
  // The path never met the ground, so the last point walked stands in for the landing.
  landing = previous;
  return true;
}

// Lower is better: the horizontal distance to the basket in scene units, height ignored.
float ThrowBot::Score(vec3 landing) const {
  HoleManager* session = Session();
  HoleEngine* engine = HoleEngine::Instance();
  float score = Horizontal(landing, session->CurrentBasket->GetTransform().Position());
  // Ground below the water height counts as water. The 10000 puts a wet landing behind dry ones at
  // ordinary distances while still ranking wet ones by distance, so PickPower has a best even when
  // every power lands in water.
  if (engine->WaterEnabled && engine->CurrentBiome &&
      engine->GetHeight(landing.x, landing.z) < engine->CurrentBiome->WaterHeight)
    score += 10000;
  return score;
}

// Draws one disc of the mold type that suits the distance and equips it through the bag screen.
// Any early return keeps the disc already in hand.
void ThrowBot::PickDisc() {
  HoleManager* session = Session();
  const auto& bag = session->Player->Discs;
  const int type = ThrowChoice::MoldTypeFor(session->DistanceToPin);
  std::vector<int> ids;
  for (const DiscData& d : bag)
    if (d.MoldTypeId == type) ids.push_back(d.DiscId);
  // Set ahead of the early returns, so a draw that changes nothing is not repeated on the next
  // frame of the same setup.
  discPicked = true;
  if (ids.size() < 2) return;  // the session's own choice is the only one
  const int want = ids[static_cast<size_t>(random.Next(0, static_cast<int>(ids.size())))];
  if (want == PlayerManager::Instance()->CurrentDisc.DiscId) return;
  if (!Press("OpenDiscs")) return;
  // The bag's cards: open the wanted one and equip it.
  if (DiscsUI* bag = session->PlayerDiscsUI.Get())
    for (const Handle<DiscControl>& card : bag->DiscControls)
      if (card && card->CurrentDisc.DiscId == want) {
        card->Select();
        if (card->EquipButton) card->EquipButton->Press();
        break;
      }
  // Or a button per disc.
  if (SceneObject* list = session->Screen.DiscList.Get())
    for (Transform* row : list->GetTransform().Children())
      if (row->Object().Name == "Disc" + std::to_string(want))
        if (auto* b = row->Object().GetComponent<UiButton>()) b->Press();
  // Update has no case for the Discs state, so a bag left open here would stall the bot.
  if (session->CurrentHoleSceneState == HoleSceneState::Discs) Press("BackToPreThrow");
}

// Makes one correction per call: compares the headings from the hand to the landing and to the
// basket, then swipes by the difference. Without a path it returns with `step` unchanged and tries
// again next frame.
void ThrowBot::Aim() {
  HoleManager* session = Session();
  vec3 landing;
  if (!PredictedLanding(landing)) return;
  const vec3 from = session->Player->Hand->GetTransform().Position();
  const vec3 basket = session->CurrentBasket->GetTransform().Position();
  const float error = Wrap(Yaw(basket - from) - Yaw(landing - from));
  // Six turns at most, so an error that will not settle under 0.2 degrees cannot hold up the
  // throw.
  if (std::fabs(error) < 0.2f || aimRounds >= 6) {
    step = Step::PickPower;
    return;
  }
  ++aimRounds;
  TouchController* touch = session->touch.Get();
  // The inverse of TouchController::On_Swipe, which turns pixels / ScreenDPI * speed degrees. At
  // 400 DPI and a speed of 100, an error of 10 degrees needs 40 pixels.
  const float pixels = error * touch->ScreenDPI / touch->SwipeHorizontalSpeed;
  const vec2 at = Screen() * 0.5f;
  Gestures::OnSwipeStart().Raise(SwipeEvent{at, {0, 0}, 1});
  Gestures::OnSwipeMove().Raise(SwipeEvent{at + vec2(pixels, 0), vec2(pixels, 0), 1});
  Gestures::OnSwipeEnd().Raise(SwipeEvent{at + vec2(pixels, 0), {0, 0}, 1});
  // Lifting the finger returns the controller's touch state to None; until then it would refuse
  // twists, pinches and keys.
  Gestures::OnTouchUp().Raise();
  waitFrames = 1;  // the line follows the turn on the session's next frame
}

// Tries 16 evenly spaced powers on the meter's bar and keeps the best score. A best at the top
// mark that is still short leads to a longer scale or a raised arm and back to Aim; a bottom mark
// that flies too far leads to a swipe.
void ThrowBot::PickPower() {
  HoleManager* session = Session();
  TripleClickMeter* meter = session->TripleClickMeter.Get();
  UiSlider* bar = meter->Slider.Get();
  float best = 1, bestScore = 1e30f;
  vec3 bottomLanding{0};
  for (int i = 0; i <= 15; ++i) {
    // With marks at 0.25 and 1 the spacing is 0.05, so i = 3 tries 0.40.
    const float p =
        meter->MeterMinValue + (meter->MeterMaxValue - meter->MeterMinValue) * static_cast<float>(i) / 15.0f;
    bar->SetValue(p);  // the drag that moves the power mark; the line follows at once
    vec3 landing;
    if (!PredictedLanding(landing)) continue;
    if (i == 0) bottomLanding = landing;
    if (std::getenv("KESTRIN_BOT_DEBUG"))
      std::fprintf(stderr, "p %.2f landing %s score %.1f rebuilds %d\n", p, Vec(landing).c_str(), Score(landing),
                   session->PreviewRebuilds());
    const float s = Score(landing);
    // Strictly less, so of two equal scores the lower power stays.
    if (s < bestScore) {
      bestScore = s;
      best = p;
    }
  }
  power = best;
  useSwipe = false;
  const vec3 from = session->Player->Hand->GetTransform().Position();
  const float want = Horizontal(session->CurrentBasket->GetTransform().Position(), from);
  const float bottomCarry = Horizontal(bottomLanding, from);
  // Short even at the top mark: a longer scale (the setting button), as a player would.
  vec3 topLanding;
  // The sweep ended on the top mark, so the path read here is the one at full power. Two units of
  // shortfall are tolerated before anything changes.
  if (best >= meter->MeterMaxValue && scaleChanges < 2 && PredictedLanding(topLanding) &&
      Horizontal(topLanding, from) < want - 2.0f && session->Player->Throw->ThrowScale != ThrowScale::Drive) {
    ++scaleChanges;
    Press("CycleThrowScale");
    // Putt is passed over with a second press, as a longer throw is wanted.
    if (session->Player->Throw->ThrowScale == ThrowScale::Putt) Press("CycleThrowScale");
    // The line has changed, so Aim gets six fresh turns. `scaleChanges` and `tilts` are kept,
    // which is what ends the loop between Aim and PickPower.
    aimRounds = 0;
    step = Step::Aim;
    return;
  }
  // Still short: raise the arm for a higher launch (an upward drag), five degrees at a time.
  if (best >= meter->MeterMaxValue && tilts < 4 && PredictedLanding(topLanding) &&
      Horizontal(topLanding, from) < want - 2.0f) {
    ++tilts;
    TouchController* touch = session->touch.Get();
    // Pixels for 5 degrees by the controller's vertical rule: at 400 DPI and a speed of 50, 40
    // pixels.
    const float pixels = 5.0f * touch->ScreenDPI / touch->SwipeVerticalSpeed;
    const vec2 at = Screen() * 0.5f;
    Gestures::OnSwipeStart().Raise(SwipeEvent{at, {0, 0}, 1});
    Gestures::OnSwipeMove().Raise(SwipeEvent{at + vec2(0, pixels), vec2(0, pixels), 1});
    Gestures::OnSwipeEnd().Raise(SwipeEvent{at + vec2(0, pixels), {0, 0}, 1});
    Gestures::OnTouchUp().Raise();
    waitFrames = 1;
    aimRounds = 0;
    step = Step::Aim;
    return;
  }
  if (best <= meter->MeterMinValue && bottomCarry > want + 2.0f && bottomCarry > 0) {
    useSwipe = true;
    // Treats carry as proportional to power: a bottom mark of 0.3 that carries 30 when 20 is
    // wanted gives 0.2. The floor of 0.05 keeps a stroke to make.
    power = std::clamp(meter->MeterMinValue * want / bottomCarry, 0.05f, meter->MeterMinValue);
  }
  // The bar stays at or above its bottom mark; a weaker swipe power lives in `power` alone.
  bar->SetValue(std::max(power, meter->MeterMinValue));
  step = Step::Release;
}

// Runs once a frame while the throw input is open and presses the button at most once per call,
// according to the meter's state.
void ThrowBot::RunMeter() {
  HoleManager* session = Session();
  TripleClickMeter* meter = session->TripleClickMeter.Get();
  const float v = meter->Slider->Value();
  // Half of what the marker travels in a frame: at 60 frames a second and a rate of 1.2, 0.01.
  // Pressing that much early picks the frame nearest the mark instead of the first one past it.
  const float half = 0.5f * Time::DeltaTime() * meter->PowerRate;
  switch (meter->CurrentState) {
    case TripleClickMeterState::Ready:
      meter->PressThrowButton();
      break;
    case TripleClickMeterState::Power:
      if (meter->Ascending ? v >= power - half : v <= power + half) meter->PressThrowButton();
      break;
    case TripleClickMeterState::Accuracy:
      // The accuracy press waits for the falling marker; on the way up it is let through.
      if (!meter->Ascending && v <= meter->AccuracyMark + half) meter->PressThrowButton();
      break;
    default:
      break;
  }
}

// Builds a stroke that SwipeInput::SwipeEnd will measure as `power`. The x stays fixed, so no
// sideways drift turns the throw.
void ThrowBot::SwipeThrow() {
  // A stroke up the swipe area whose last movement is fast enough to cost nothing.
  const vec2 screen = Screen();
  // The same three quarters of the height that SwipeEnd counts as a full stroke; the two must
  // change together.
  const float reach = 0.75f * screen.y;
  vec2 at(screen.x * 0.5f, screen.y * 0.1f);
  float dy = power * reach;
  std::vector<float> moves;
  if (dy >= 40) {
    for (float done = 0; done < dy;) {
      const float m = std::min(60.0f, dy - done);
      moves.push_back(m);
      done += m;
    }
    // SwipeEnd takes power off when the final move is under 40 pixels, so a short remainder
    // borrows from the move before it. A stroke of 450 splits into seven 60s and a 30, which
    // become six 60s, a 50 and a 40.
    if (moves.size() > 1 && moves.back() < 40) {
      const float last = moves.back();
      moves.pop_back();
      moves.back() -= 40 - last;
      moves.push_back(40);
    }
  } else {
    // Short strokes lose some power to their slowness: solve for the stroke that gives `power`.
    dy = (power + 0.2f) / (1.0f / reach + 0.005f);
    moves.push_back(dy);
  }
  Gestures::OnSwipeStart().Raise(SwipeEvent{at, {0, 0}, 1});
  for (float m : moves) {
    at.y += m;
    Gestures::OnSwipeMove().Raise(SwipeEvent{at, {0, m}, 1});
  }
  Gestures::OnSwipeEnd().Raise(SwipeEvent{at, {0, 0}, 1});
  Gestures::OnTouchUp().Raise();
}

// Writes the line for the throw just ended, using the `throws`, `disc` and `throwStart` recorded
// when it was released.
void ThrowBot::Report(const char* result) {
  HoleManager* session = Session();
  vec3 rest = session->Disc ? session->Disc->GetTransform().Position() : session->ThrowerLie();
  const vec3 basket = session->CurrentBasket->GetTransform().Position();
  const int distance = static_cast<int>(std::floor(Utility::UnitsToDistance(Magnitude(rest - basket))));
  const bool tapIn = std::string(result) == "tap-in";
  // A tap-in ends in the basket wherever the disc model is, so the basket is the rest point and
  // the distance, power and aim error are printed as 0.
  if (tapIn) rest = basket;
  std::fprintf(Out,
               "{\"throw\": %d, \"disc\": \"%s\", \"input\": \"%s\", \"power\": %.3f, \"aim_error\": %.3f, "
               "\"start\": %s, \"rest\": %s, \"distance_to_basket\": %d, \"result\": \"%s\"}\n",
               throws, disc.c_str(),
               tapIn      ? "tap-in"
               : useSwipe ? "swipe"
                          : "meter",
               tapIn ? 0.0 : static_cast<double>(power), tapIn ? 0.0 : static_cast<double>(session->LastAimError),
               Vec(throwStart).c_str(), Vec(rest).c_str(), tapIn ? 0 : distance, result);
  std::fflush(Out);
}

// Ends the run: `done` makes later updates return at once. The throw count printed comes from the
// round's own result, not from the bot's counter.
void ThrowBot::Finish(bool holed) {
  done = true;
  completed = holed;
  std::fprintf(Out, "{\"hole\": %d, \"completed\": %s, \"throws\": %d, \"frames\": %lld}\n", HoleSeed,
               holed ? "true" : "false", RoundEngine::Instance()->CurrentHoleResult.Throws,
               static_cast<long long>(frames));
  std::fflush(Out);
  if (QuitWhenDone) FrameLoop::Quit();
}

// Advances the bot by one frame. The order matters: waits are served before any press, and the
// throw limit and tap-in are checked before a new setup begins.
void ThrowBot::Update() {
  if (done) return;
  ++frames;
  HoleManager* session = Session();
  if (!session || !session->Active || !session->WatchingFlights()) return;
  const auto state = session->CurrentHoleSceneState;
  if (std::getenv("KESTRIN_BOT_DEBUG") != nullptr && frames % 500 == 0)
    std::fprintf(stderr, "frame %lld state %s step %d\n", static_cast<long long>(frames), ToString(state),
                 static_cast<int>(step));
  // `lastState` starts at -1, so the first state seen also counts as entered.
  const bool entered = static_cast<int>(state) != lastState;
  lastState = static_cast<int>(state);
  // `pendingEntry` carries the entry past the wait. With a dwell of 3, the entry frame and the
  // next two do nothing, and the fourth acts as if the state had just been entered.
  if (entered && StateDwellFrames > 0) {
    waitFrames = StateDwellFrames;
    pendingEntry = true;
  }
  if (waitFrames > 0) {
    --waitFrames;
    return;
  }
  const bool justEntered = entered || pendingEntry;
  pendingEntry = false;
  // First-use tips are closed as a player closes them.
  for (const char* tip : {"CloseTooltipPowerMeter", "CloseTooltipThrowSettings", "CloseTooltipSliders"}) Press(tip);
  switch (state) {
    case HoleSceneState::HolePreview:
      Press("PlayHole");
      break;
    case HoleSceneState::PreThrow:
      // Without a dwell the new setup gets one idle frame before the bot acts; with one, the wait
      // is already spent and the reset below runs on in the same frame.
      if (justEntered && StateDwellFrames == 0) {
        step = Step::Aim;
        aimRounds = 0;
        discPicked = false;
        scaleChanges = 0;
        tilts = 0;
        waitFrames = 1;
        return;
      }
      if (justEntered) {
        step = Step::Aim;
        aimRounds = 0;
        discPicked = false;
        scaleChanges = 0;
        tilts = 0;
      }
      if (throws >= MaxThrows) {
        Finish(false);
        return;
      }
      // Stops without calling Finish: no closing line is printed and the frame loop keeps running.
      if (session->WithinTapInDistance() && StopAtTapIn) {
        done = true;
        reachedTapIn = true;
        return;
      }
      if (session->WithinTapInDistance()) {
        // Counted and recorded before the press, because Report needs these values once the hole
        // has ended.
        ++throws;
        disc = PlayerManager::Instance()->CurrentDisc.MoldName;
        throwStart = session->Player->Hand->GetTransform().Position();
        Press("TapIn");
        return;
      }
      if (!discPicked) {
        PickDisc();
        waitFrames = 1;
        return;
      }
      if (step == Step::Aim) {
        Aim();
      } else if (step == Step::PickPower) {
        PickPower();
      } else if (step == Step::Release) {
        ++throws;
        disc = PlayerManager::Instance()->CurrentDisc.MoldName;
        throwStart = session->Player->Hand->GetTransform().Position();
        const bool swipeShown = session->CurrentThrowInputMethod == ThrowInputMethod::Swipe;
        // The button flips between the two methods, so it is pressed only when the shown one is
        // not the one wanted.
        if (useSwipe != swipeShown) {
          // The input toggle sits on the throw screen.
          Press("OpenThrowInput");
          Press("SwitchThrowInputMethod");
        }
        if (useSwipe) {
          Press("OpenThrowInput");
          step = Step::Swipe;
        } else if (session->TripleClickMeter->PressThrowButton()) {  // Idle: opens the throw input, arms the meter
          step = Step::Meter;
        } else {
          // The button cannot be pressed from here: throw with a swipe instead.
          useSwipe = true;
          Press("OpenThrowInput");
          Press("SwitchThrowInputMethod");
          step = Step::Swipe;
        }
      }
      break;
    case HoleSceneState::ThrowInput:
      if (step == Step::Swipe) {
        SwipeThrow();
        step = Step::Flying;
      } else {
        RunMeter();
      }
      break;
    case HoleSceneState::ThrowResults:
      // Reports on the entry frame alone; later frames in this state would print the same throw
      // again.
      if (!justEntered) return;
      Report(session->OB ? "water" : "fairway");
      Press("NextThrow");
      break;
    case HoleSceneState::HoleResults:
      if (!justEntered) return;
      // The throw's line goes out before Finish writes the hole's line and may quit.
      Report(session->TappedIn() ? "tap-in" : "basket");
      Finish(true);
      break;
    default:
      break;
  }
}

}  // namespace kestrin
