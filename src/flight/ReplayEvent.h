#pragma once
// One recorded sample of a flight: time since release in 100 ns ticks and the disc's pose.
#include <cstdint>

#include "platform/Math.h"

namespace kestrin {

struct ReplayEvent {
  int64_t Ticks = 0;
  vec3 DiscPosition{0, 0, 0};
  quat DiscRotation{1, 0, 0, 0};
};

}  // namespace kestrin
