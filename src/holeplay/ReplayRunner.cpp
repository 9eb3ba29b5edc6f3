/*
 * Drives the open hole session through a recorded hole, one step per frame, and compares every
 * outcome with the recording. Update is a small state machine: it starts the hole, sets up and
 * releases a throw, waits for its results, checks them, rests, then asks for the next setup.
 * Release and Check both work on the throw at index next, which moves on only after Check. A
 * failure of either kind goes through Fail to Finish, which sets done and so stops all later
 * updates.
 */
#include "holeplay/ReplayRunner.h"

#include <cmath>
#include <cstring>

#include "flight/Throw.h"
#include "holeplay/HoleManager.h"
#include "holeplay/ReplayRecorder.h"
#include "input/Player.h"
#include "input/SwipeInput.h"
#include "input/TripleClickMeter.h"
#include "platform/FrameLoop.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/ui/UiSlider.h"
#include "progression/PlayerManager.h"

namespace kestrin {

namespace {
// Compares the stored bits, not the values: 0.0 and -0.0 count as different, and a NaN matches a
// NaN with the same bits.
bool SameBits(vec3 a, vec3 b) { return std::memcmp(&a.x, &b.x, sizeof(float)) == 0 && std::memcmp(&a.y, &b.y, sizeof(float)) == 0 && std::memcmp(&a.z, &b.z, sizeof(float)) == 0; }

// Nine significant digits are enough to read a float back exactly, so two positions that differ in
// a single bit also print differently.
std::string Triple(vec3 v) {
  char s[96];
  std::snprintf(s, sizeof s, "[%.9g, %.9g, %.9g]", v.x, v.y, v.z);
  return s;
}
}  // namespace

void ReplayRunner::Update() {
  if (done) return;
  HoleManager* session = HoleManager::Instance();
  if (!session->Active) return;
  const HoleSceneState state = session->CurrentHoleSceneState;
  if (!started) {
    if (state != HoleSceneState::HolePreview && !(state == HoleSceneState::PreThrow && session->WatchingFlights()))
      return;
    // The player as they were: their attributes shape the throw choice, the aim and the tap-in.
    PlayerData& player = PlayerManager::Instance()->CurrentPlayer;
    // Written again on each update until the start succeeds, because a refused button press below
    // returns with started still false.
    player.Power = Replay.Power;
    player.Accuracy = Replay.Accuracy;
    player.Putting = Replay.Putting;
    player.Handedness = Replay.Handedness;
    // From the preview, the hole's Play button once the session offers it (its set-up may still
    // be running); a run that opens on the tee is under way already.
    if (state == HoleSceneState::HolePreview && !session->PressButton("PlayHole")) return;
    started = true;
    startFrame = Time::FrameCount();
    return;
  }
  if (waiting) {
    if (state != HoleSceneState::ThrowResults && state != HoleSceneState::HoleResults) return;
    waiting = false;
    // Check must run before next moves on: it takes the throw's number and the test for the last
    // throw from next.
    Check(Replay.Throws[next], state == HoleSceneState::HoleResults);
    ++next;
    dwell = DwellFrames;
    return;
  }
  // Tested before the results state is left, so the session stays on the results meanwhile. With
  // DwellFrames at 30, the next thirty updates only count down and the one after calls NextThrow.
  if (dwell > 0) {
    --dwell;
    return;
  }
  if (state == HoleSceneState::ThrowResults) {
    session->NextThrow();
    return;
  }
  if (state != HoleSceneState::PreThrow || next >= Replay.Throws.size()) return;
  const ReplayThrow& t = Replay.Throws[next];
  // Recorded frames count from startFrame: if the hole started at frame 1000, a throw with Frame
  // 240 goes no earlier than frame 1240. A throw that is already late goes at once.
  if (Paced && Time::FrameCount() - startFrame < t.Frame) return;
  if (Release(t)) waiting = true;
}

// Puts the recorded inputs into the session and lets the session make the throw. Each false return
// follows a Fail, so the run has ended by then and the throw is not tried again.
bool ReplayRunner::Release(const ReplayThrow& t) {
  HoleManager* session = HoleManager::Instance();
  const int number = static_cast<int>(next) + 1;
  Player* player = session->Player.Get();
  if (!player || !player->Throw) {
    Fail(number, "there is no thrower to throw");
    return false;
  }
  // A tap-in needs no pose, disc or meter values, so it leaves before any of them are checked or
  // set.
  if (t.Input == ReplayInput::TapIn) {
    if (!session->WithinTapInDistance()) {
      Fail(number, "a tap-in from beyond tap-in distance is not an input the game can make");
      return false;
    }
    session->TapIn();
    return true;
  }
  // The figure must be this game's thrower, standing where the hole puts it (a lean moves it
  // sideways, no further).
  std::vector<Transform*> chain = ThrowerChain(*player);
  if (chain.size() != t.Pose.size()) {
    Fail(number, "the thrower's pose does not fit this game's thrower");
    return false;
  }
  // Reach is the widest gap between two leans: slider limits of -0.5 and 0.5 give 1.0. Without a
  // meter or lean slider it stays 0, and only the small tolerance below remains.
  float reach = 0;
  if (TripleClickMeter* meter = session->TripleClickMeter.Get())
    if (UiSlider* lean = meter->LeanSlider.Get()) reach = 2.0f * std::max(std::fabs(lean->Min), std::fabs(lean->Max));
  const vec3 lie = chain[0]->LocalPosition(), stand = t.Pose[0].Position;
  if (std::hypot(stand.x - lie.x, stand.z - lie.z) > reach + 1e-3f || std::fabs(stand.y - lie.y) > 1e-3f) {
    Fail(number, "the thrower stands where the hole does not put it " + Triple(lie) + " " + Triple(stand) + " " + std::to_string(reach));
    return false;
  }
  // Starts at 1 because the root was checked above with its own lean allowance. Only positions are
  // compared; the joints' rotations are the recorded throw's own.
  for (size_t i = 1; i < chain.size(); ++i)
    if (glm::length(chain[i]->LocalPosition() - t.Pose[i].Position) > 1e-4f) {
      Fail(number, "the thrower's arm is not where this game's thrower holds it");
      return false;
    }
  // Applied only once the whole chain has passed, so a rejected pose leaves the figure as it was.
  for (size_t i = 0; i < chain.size(); ++i) {
    chain[i]->SetLocalPosition(t.Pose[i].Position);
    chain[i]->SetLocalRotation(t.Pose[i].Rotation);
  }

  DiscData& held = PlayerManager::Instance()->CurrentDisc;
  const DiscData& d = t.Disc;
  held.DiscId = d.DiscId;
  held.MoldId = d.MoldId;
  held.MoldName = d.MoldName;
  held.MoldTypeId = d.MoldTypeId;
  held.Speed = d.Speed;
  held.Glide = d.Glide;
  held.Turn = d.Turn;
  held.Fade = d.Fade;
  held.Weight = d.Weight;
  held.Condition = d.Condition;
  held.PlasticTypeId = d.PlasticTypeId;
  held.PlasticStabilityModifier = d.PlasticStabilityModifier;
  held.PlasticWearModifier = d.PlasticWearModifier;
  held.PlasticDistanceModifier = d.PlasticDistanceModifier;
  held.BaseColor = d.BaseColor;

  // Scale, type, pace and the input values must all be in place before session->Throw() below.
  kestrin::Throw& record = *player->Throw;
  record.ThrowScale = t.Scale;
  record.ThrowType = t.Type;
  record.ThrowPace = t.Pace;
  if (t.Input == ReplayInput::Meter) {
    TripleClickMeter* meter = session->TripleClickMeter.Get();
    if (!meter) {
      Fail(number, "there is no meter to throw with");
      return false;
    }
    session->CurrentThrowInputMethod = ThrowInputMethod::Meter;
    meter->PowerValue = t.MeterPower;
    meter->AccuracyValue = t.MeterAccuracy;
  } else {
    SwipeInput* swipe = session->SwipeInput.Get();
    if (!swipe) {
      Fail(number, "there is no swipe to throw with");
      return false;
    }
    session->CurrentThrowInputMethod = ThrowInputMethod::Swipe;
    swipe->Modifier = t.SwipeModifier;
    swipe->HorizontalModifier = t.SwipeHorizontal;
    swipe->StartPositionScreen = t.SwipeStart;
    swipe->EndPositionScreen = t.SwipeEnd;
  }
  session->Throw();
  // The session has to be in flight as soon as Throw returns; any other state counts as a refused
  // throw, and Update then never starts waiting for results.
  if (session->CurrentHoleSceneState != HoleSceneState::Flight) {
    Fail(number, "the throw did not leave the hand");
    return false;
  }
  return true;
}

void ReplayRunner::Check(const ReplayThrow& t, bool holed) {
  HoleManager* session = HoleManager::Instance();
  const int number = static_cast<int>(next) + 1;
  vec3 landing{0};
  std::string result;
  // After a tap-in the place compared is the thrower's lie, not the disc's position.
  if (holed && session->TappedIn()) {
    landing = session->ThrowerLie();
    result = "tap-in";
  } else {
    landing = session->Disc ? session->Disc->GetTransform().Position() : vec3(0);
    result = holed ? "basket" : (session->OB ? "ob" : "fairway");
  }
  const int throws = session->HoleThrows();
  ++played;
  if (Out) std::fprintf(Out, "{\"throw\": %d, \"input\": \"%s\", \"landing\": %s, \"throws\": %d, \"result\": \"%s\"}\n", number,
               ToString(t.Input), Triple(landing).c_str(), throws, result.c_str());
  if (Out) std::fflush(Out);
  if (!SameBits(landing, t.Landing) || result != t.Result || throws != t.ThrowsAfter) {
    differing = number;
    Fail(number, "throw " + std::to_string(number) + " differs: recorded " + t.Result + " at " + Triple(t.Landing) +
                     " (" + std::to_string(t.ThrowsAfter) + " throws), played " + result + " at " + Triple(landing) +
                     " (" + std::to_string(throws) + " throws)");
    return;
  }
  // The hole must end on the last recorded throw and on no other. With three throws, next is 2 at
  // the last check, and 2 + 1 equals the size, so holed must be true there and false before.
  if (holed != (next + 1 == Replay.Throws.size())) {
    differing = number;
    Fail(number, holed ? "the hole ended before the replay's throws did" : "the replay's throws end before the hole");
    return;
  }
  if (holed) Finish();
}

void ReplayRunner::Fail(int throwNumber, const std::string& why) {
  // Keeps the first reason only. Check's message already opens with "throw " and its number, so
  // the prefix is not added twice.
  if (failure.empty()) failure = why.rfind("throw ", 0) == 0 ? why : "throw " + std::to_string(throwNumber) + ": " + why;
  Finish();
}

void ReplayRunner::Finish() {
  if (done) return;
  done = true;
  // A reproduced hole reports the session's own count; a failed one reports the throws checked.
  // Failing to release throw 3 gives 2, while a differing throw 3 gives 3.
  if (Out) std::fprintf(Out, "{\"hole\": \"%s\", \"throws\": %d, \"reproduced\": %s}\n", Replay.Hole.Text().c_str(),
               failure.empty() ? HoleManager::Instance()->HoleThrows() : played, failure.empty() ? "true" : "false");
  if (Out) std::fflush(Out);
  if (QuitWhenDone) FrameLoop::Quit();
}

}  // namespace kestrin
