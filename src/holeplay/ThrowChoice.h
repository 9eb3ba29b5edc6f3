#pragma once
// The throw setup's choices from the distance to the pin: the mold type, the scale and the
// pace, and whether the lie is close enough to tap in. Distances are whole display units
// except the tap-in's, which is in scene units.
#include <vector>

#include "flight/ThrowSettings.h"
#include "model/EquipmentRecords.h"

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
  // A disc the flight can take: flight numbers, weight, condition and plastic within what a
  // disc can have (a damaged or edited bag row may hold none of these).
  static bool Flyable(const DiscData& disc);
  // The disc for the mold type: a flyable favourite of that type, else any flyable disc of it,
  // else the same from the nearest other type; nullptr when no disc in the bag can fly.
  static const DiscData* Pick(const std::vector<DiscData>& bag, int moldType);
};

}  // namespace kestrin
