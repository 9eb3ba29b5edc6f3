#pragma once
// The flight integrator and its tuning. One call of Fly advances a Flight by one fixed step of
// simulated time, so a path depends only on its inputs, never on the frame rate.
#include "flight/ThrowSettings.h"

namespace kestrin {

class Flight;

// The integrator's constants, one value; every flight flies with the same.
struct FlightTuning {
  float MaxThrowPower = 50.0f;  // full power; also the speed scale of turn and fade
  float LiftSmudge = 1.4f;
  float DragSmudge = 1.8f;
  float flightDelta = 0.04f;  // base simulated time of a step
  float turnDelta = 0.04f;    // scale of the turn-and-fade roll per step
  float turnScale = 1.0f;
  float turbulanceFactor = 10.0f;
};

class FlightManager {
 public:
  FlightManager() = delete;

  static constexpr FlightTuning Tuning{};

  static float ThrowScaleModifier(ThrowScale scale);
  static float ThrowPaceModifier(ThrowPace pace, ThrowScale scale);

  // One integration step. Does nothing for a zero velocity, a flight without a disc record or
  // one whose pose holders are gone; a step whose numbers break down stops the flight (zero
  // velocity) rather than let NaN reach a pose. The step's distance scale (the plastic's) is
  // left in the flight's FlightScale.
  static void Fly(Flight& flight);

  // The roll rate C of the turn-and-fade model for air speed `airSpeed` and level factor K.
  static float TurnRate(float airSpeed, float level, float speedNormalized, float turnNormalized, float fadeNormalized,
                        float condition, float stability);
};

}  // namespace kestrin
