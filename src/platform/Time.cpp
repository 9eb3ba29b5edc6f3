/*
 * Keeps one process-wide set of frame counters, changed only through Advance and Reset, beside a
 * wall clock that reads the system time unless a fake source is set.
 */
#include "platform/Time.h"

#include <chrono>

namespace kestrin {

namespace {
double now = 0;
float delta = 0;
int64_t frames = 0;
std::function<int64_t()> fakeTicks;
}  // namespace

double Time::Now() { return now; }
float Time::DeltaTime() { return delta; }
int64_t Time::FrameCount() { return frames; }

void Time::Advance(double dt) {
  delta = static_cast<float>(dt);
  now += dt;
  ++frames;
}

void Time::Reset() {
  now = 0;
  delta = 0;
  frames = 0;
}

int64_t WallClock::Ticks() {
  if (fakeTicks) return fakeTicks();
  auto since = std::chrono::system_clock::now().time_since_epoch();
  // Integer division drops the remainder, so 250 ns gives 2 ticks.
  return std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

void WallClock::SetFake(std::function<int64_t()> source) { fakeTicks = std::move(source); }

}  // namespace kestrin
