/*
 * Runs the game one frame at a time. Run picks each frame's time step, calls Step and sleeps off
 * the rest of the frame when the backend does not pace itself. Quit and Halt only set flags shared
 * by all loops, which Run reads between steps, so a frame in progress is completed.
 */
#include "platform/FrameLoop.h"

#include <chrono>
#include <thread>

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace kestrin {

namespace {
bool quitRequested = false;
bool haltRequested = false;
// A halted game draws what it shows this often, and reads input in between.
constexpr double kHaltedRedraw = 1.0;
constexpr double kHaltedPoll = 0.05;
}

FrameLoop::FrameLoop(World& w, FrameBackend* b) : world(w), backend(b ? b : &headless) {}

void FrameLoop::Quit() { quitRequested = true; }
void FrameLoop::Halt() { haltRequested = true; }
bool FrameLoop::Halted() { return haltRequested; }

Event<>& FrameLoop::PhysicsSync() {
  static Event<> sync;
  return sync;
}

Event<>& FrameLoop::CallbackPhase() {
  static Event<> phase;
  return phase;
}

void FrameLoop::Step(double dt) {
  Time::Advance(dt);
  // A closed window still gets this whole frame; Run stops after it.
  if (!backend->PollInput()) quitRequested = true;
  world.DeliverCallbacks();
  CallbackPhase().Raise();
  world.UpdatePhase();
  world.ResumeRoutines();
  world.LateUpdatePhase();
  PhysicsSync().Raise();
  backend->Render(world);
  world.ResumeEndOfFrameRoutines();
  world.EndFrame();
}

int FrameLoop::Run(const Options& options) {
  // Both flags are cleared here, so a Quit or Halt made before Run has no effect.
  quitRequested = false;
  haltRequested = false;
  using clock = std::chrono::steady_clock;
  auto last = clock::now();
  constexpr double kTargetFrame = 1.0 / 60.0;
  // Frames since the halt; the first ones draw the message of whoever halted.
  int64_t halted = 0;
  for (int64_t frame = 0; options.maxFrames < 0 || frame < options.maxFrames; ++frame) {
    if (haltRequested) {
      if (!backend->PollInput()) break;
      // 1.0 / 0.05 is 20: after the first two halted frames every 20th is drawn, about once a
      // second.
      if (halted++ < 2 || halted % static_cast<int64_t>(kHaltedRedraw / kHaltedPoll) == 0) backend->Render(world);
      if (quitRequested) break;
      std::this_thread::sleep_for(std::chrono::duration<double>(kHaltedPoll));
      continue;
    }
    double dt = options.fixedDt;
    if (dt <= 0) {
      auto now = clock::now();
      dt = std::chrono::duration<double>(now - last).count();
      last = now;
      // `last` was set just before the loop, so the first measured time is near zero and says
      // nothing of a frame.
      if (frame == 0 || dt <= 0) dt = kTargetFrame;
      if (dt > 0.1) dt = 0.1;  // a stall must not turn into one giant step
    }
    Step(dt);
    if (quitRequested) break;
    if (!backend->PacesItself() && options.fixedDt <= 0) {
      // `last` is this frame's start: after 6 ms of work, about 10.7 ms are left to sleep.
      auto spent = clock::now() - last;
      auto budget = std::chrono::duration<double>(kTargetFrame);
      if (spent < budget) std::this_thread::sleep_for(budget - spent);
    }
  }
  screenshotError.clear();
  if (!options.screenshot.empty() && !backend->Screenshot(options.screenshot, screenshotError)) {
    Log::Error("Screenshot: " + screenshotError + ".");
    return 1;
  }
  return 0;
}

}  // namespace kestrin
