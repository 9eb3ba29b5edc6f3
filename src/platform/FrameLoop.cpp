#include "platform/FrameLoop.h"

#include <chrono>
#include <thread>

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace kestrin {

namespace {
bool quitRequested = false;
}

FrameLoop::FrameLoop(World& w, FrameBackend* b) : world(w), backend(b ? b : &headless) {}

void FrameLoop::Quit() { quitRequested = true; }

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
  quitRequested = false;
  using clock = std::chrono::steady_clock;
  auto last = clock::now();
  constexpr double kTargetFrame = 1.0 / 60.0;
  for (int64_t frame = 0; options.maxFrames < 0 || frame < options.maxFrames; ++frame) {
    double dt = options.fixedDt;
    if (dt <= 0) {
      auto now = clock::now();
      dt = std::chrono::duration<double>(now - last).count();
      last = now;
      if (frame == 0 || dt <= 0) dt = kTargetFrame;
      if (dt > 0.1) dt = 0.1;  // a stall must not turn into one giant step
    }
    Step(dt);
    if (quitRequested) break;
    if (!backend->PacesItself() && options.fixedDt <= 0) {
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
