#pragma once
// A player made of code: it plays the open hole through the inputs a person uses. It turns the
// thrower with one-finger swipes through the gesture layer, opens the bag and taps the disc it
// wants, drags the meter's bar to its power and presses the throw button as the marker passes
// its marks, or swipes the throw; it taps in when the lie allows. It reads the predicted path
// of the flight line as a player reads it, never the flight itself.
//
// How it chooses: the disc type by the distance to the pin (the session's own rule), and among
// discs of that type one drawn from its seed. It turns until the predicted landing lies on the
// line to the basket, then tries the meter powers from the bottom mark to the top and keeps
// the one whose predicted landing is nearest the basket and out of the water. When even the
// bottom mark carries too far, it swipes a shorter stroke instead, scaled from the bottom
// mark's carry.
//
// Each finished throw is one JSON line on `Out`; the hole's end (or 30 throws) is a last line.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Random.h"

namespace kestrin {

class HoleManager;
class UiButton;

class ThrowBot : public Component {
 public:
  int Seed = 0;
  int MaxThrows = 30;
  int HoleSeed = 0;  // printed on the last line
  std::FILE* Out = stdout;
  bool QuitWhenDone = true;
  // Frames to wait on entering each state (so a state can be seen, or pictured).
  int StateDwellFrames = 0;
  // Stops in the throw setup once the lie offers the tap-in, leaving the tap-in to the player.
  bool StopAtTapIn = false;

  bool Done() const { return done; }
  bool Completed() const { return completed; }
  bool ReachedTapIn() const { return reachedTapIn; }
  int Throws() const { return throws; }
  int64_t Frames() const { return frames; }

  void Start() override;
  void Update() override;

 private:
  enum class Step { Wait, Aim, PickPower, Release, Meter, Swipe, Flying };
  HoleManager* Session() const;
  bool Press(const std::string& buttonName);
  // The predicted landing of the current preview (world), false when there is no path yet.
  bool PredictedLanding(vec3& landing) const;
  float Score(vec3 landing) const;
  void Aim();
  void PickPower();
  void RunMeter();
  void SwipeThrow();
  void Report(const char* result);
  void Finish(bool completed);
  void PickDisc();

  Random random{0};
  Step step = Step::Wait;
  int aimRounds = 0;
  int scaleChanges = 0;
  int tilts = 0;
  float power = 1;
  bool useSwipe = false;
  bool discPicked = false;
  int waitFrames = 0;
  int throws = 0;
  int64_t frames = 0;
  int64_t startFrame = 0;
  bool done = false;
  bool completed = false;
  bool reachedTapIn = false;
  vec3 throwStart{0};
  std::string disc;
  int lastState = -1;
  bool pendingEntry = false;
};

}  // namespace kestrin
