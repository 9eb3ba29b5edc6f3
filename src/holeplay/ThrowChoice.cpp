/*
 * Turns the distance to the pin and the player's stats into throw choices by fixed thresholds, and
 * finds a usable disc in a bag. The functions keep no state, so the same input gives the same
 * choice.
 */
#include "holeplay/ThrowChoice.h"

#include <algorithm>
#include <cmath>

namespace kestrin {

// Strict comparisons from the top down: exactly 200 is still a midrange.
int ThrowChoice::MoldTypeFor(float d) {
  if (d > 260) return 3;
  if (d > 200) return 2;
  if (d > 80) return 1;
  return 0;
}

ScaleAndPace ThrowChoice::For(float d, int power) {
  // Power 10 gives t = 0.5, so Drive starts beyond 236 and Approach beyond 56. At 250 that is a
  // Drive with Control pace, since its pace threshold is 263.5.
  const float t = std::clamp(static_cast<float>(power) / 20.0f, 0.0f, 1.0f);
  auto lerp = [t](float a, float b) { return a + (b - a) * t; };
  ScaleAndPace out;
  float paceThreshold = 0;
  if (d > lerp(175, 297)) {
    out.Scale = ThrowScale::Drive;
    paceThreshold = lerp(205, 322);
  } else if (d > lerp(38, 74)) {
    out.Scale = ThrowScale::Approach;
    paceThreshold = lerp(137, 236);
  } else {
    out.Scale = ThrowScale::Putt;
    paceThreshold = lerp(16, 35);
  }
  out.Pace = d > paceThreshold ? ThrowPace::Power : ThrowPace::Control;
  return out;
}

bool ThrowChoice::WithinTapIn(float sceneDistance, int putting) {
  return sceneDistance < static_cast<float>(putting) * 0.33f + 3.0f;
}

bool ThrowChoice::Flyable(const DiscData& d) {
  auto within = [](double v, double low, double high) { return std::isfinite(v) && v >= low && v <= high; };
  return !d.MoldName.empty() && d.MoldTypeId >= 0 && d.MoldTypeId <= 3 && within(d.Speed, 1, 15) &&
         within(d.Glide, 1, 7) && within(d.Turn, -5, 1) && within(d.Fade, 0, 5) && within(d.Weight, 100, 200) &&
         within(d.Condition, 0, 1) && within(d.PlasticStabilityModifier, 0.5, 2) &&
         within(d.PlasticDistanceModifier, 0.1, 1) && std::isfinite(d.PlasticWearModifier);
}

// Returns a pointer into `bag`, valid while the vector is left unchanged. For type 2 the search
// order is 2, 1, 3, 0.
const DiscData* ThrowChoice::Pick(const std::vector<DiscData>& bag, int moldType) {
  // Nearest type first, the shorter one before the longer at the same step.
  for (int step = 0; step <= 3; ++step)
    for (int type : {moldType - step, moldType + step}) {
      if (type >= 0 && type <= 3)
        for (bool favourite : {true, false})
          for (const DiscData& d : bag)
            if (d.MoldTypeId == type && (!favourite || d.Favorite) && Flyable(d)) return &d;
      // At step 0 both candidates are the same type, so one pass is enough.
      if (step == 0) break;
    }
  return nullptr;
}

}  // namespace kestrin
