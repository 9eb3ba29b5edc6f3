#pragma once
// Frame time. The frame loop advances it by the real frame time, or by a fixed step
// (--fixed-dt, and every test) so that runs repeat exactly.
#include <cstdint>
#include <functional>

namespace kestrin {

class Time {
 public:
  // Seconds since start-up in game time, the last frame's length, frames completed.
  static double Now();
  static float DeltaTime();
  static int64_t FrameCount();

  // Called by the frame loop.
  static void Advance(double dt);
  static void Reset();
};

// The wall clock in 100 ns ticks (replays stamp poses with it). Tests can fake it.
class WallClock {
 public:
  static int64_t Ticks();
  static void SetFake(std::function<int64_t()> source);  // empty restores the real clock
};

}  // namespace kestrin
