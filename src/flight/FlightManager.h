#pragma once
// The flight integrator and its shared tuning values. One call of Fly advances a Flight by one
// fixed step of simulated time, so a path depends only on its inputs, never on the frame rate.
#include "flight/ThrowSettings.h"

namespace kestrin {

class Flight;

class FlightManager {
 public:
  FlightManager() = delete;

  static inline float MaxThrowPower = 50.0f;  // full power; also the speed scale of turn and fade
  static inline float LiftSmudge = 1.4f;
  static inline float DragSmudge = 1.8f;
  static inline float flightDelta = 0.04f;  // base simulated time of a step
  static inline float turnDelta = 0.04f;    // scale of the turn-and-fade roll per step
  static inline float flightScale = 0.45f;  // set from the plastic at every step
  static inline float turnScale = 1.0f;
  static inline float turbulanceFactor = 10.0f;

  static float ThrowScaleModifier(ThrowScale scale);
  static float ThrowPaceModifier(ThrowPace pace, ThrowScale scale);

  // One integration step. Does nothing for a zero velocity, a flight without a disc record or
  // one whose pose holders are gone; a step whose numbers break down stops the flight (zero
  // velocity) rather than let NaN reach a pose.
  static void Fly(Flight& flight);

  // The roll rate C of the turn-and-fade model for air speed `airSpeed` and level factor K.
  static float TurnRate(float airSpeed, float level, float speedNormalized, float turnNormalized, float fadeNormalized,
                        float condition, float stability);
};

}  // namespace kestrin
