#include "holeplay/ThrowChoice.h"

#include <algorithm>

namespace kestrin {

int ThrowChoice::MoldTypeFor(float d) {
  if (d > 260) return 3;
  if (d > 200) return 2;
  if (d > 80) return 1;
  return 0;
}

ScaleAndPace ThrowChoice::For(float d, int power) {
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

}  // namespace kestrin
