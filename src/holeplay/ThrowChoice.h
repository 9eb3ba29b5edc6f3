#pragma once
// The throw setup's choices from the distance to the pin: the mold type, the scale and the
// pace, and whether the lie is close enough to tap in. Distances are whole display units
// except the tap-in's, which is in scene units.
#include "flight/ThrowSettings.h"

namespace kestrin {

struct ScaleAndPace {
  ThrowScale Scale = ThrowScale::Drive;
  ThrowPace Pace = ThrowPace::Control;
};

class ThrowChoice {
 public:
  // Driver (3) beyond 260, fairway (2) beyond 200, midrange (1) beyond 80, else putter (0).
  static int MoldTypeFor(float distanceToPin);
  // Thresholds move from their Power 0 values to their Power 20 values with the player's power.
  static ScaleAndPace For(float distanceToPin, int power);
  // Strictly closer than Putting x 0.33 + 3.0 scene units.
  static bool WithinTapIn(float sceneDistance, int putting);
};

}  // namespace kestrin
