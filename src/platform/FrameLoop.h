#pragma once
// The frame: poll input -> platform callbacks -> Update -> routines (next frame, waits) ->
// LateUpdate -> physics sync -> render -> end-of-frame routines -> destroy queue.
// One thread; the flight advances one fixed step per frame, so its path never depends on the
// frame rate.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Event.h"

namespace kestrin {

class World;

// What a frame needs of the outside: a window with its input and renderer, or nothing.
struct GlFrameStats;

class FrameBackend {
 public:
  virtual ~FrameBackend() = default;
  // Reads input; false when the player closed the window.
  virtual bool PollInput() { return true; }
  virtual void Render(World&) {}
  // Writes the last rendered frame as PNG; false with `error` set when there is nothing to
  // capture or the file cannot be written.
  virtual bool Screenshot(const std::string&, std::string& error) {
    error = "a screenshot needs the window (nothing is drawn without one)";
    return false;
  }
  // Seconds to wait for the display after a frame (the window paces itself by vsync).
  virtual bool PacesItself() const { return false; }
  // What the renderer drew in the last frame; false when nothing draws (no window).
  virtual bool LastFrameStats(GlFrameStats&) const { return false; }
};

class FrameLoop {
 public:
  struct Options {
    double fixedDt = 0;      // > 0: every frame advances game time by exactly this
    int64_t maxFrames = -1;  // < 0: until Quit or the window closes
    std::string screenshot;  // written after the last frame of maxFrames
  };

  explicit FrameLoop(World& world, FrameBackend* backend = nullptr);
  // One frame of `dt` seconds.
  void Step(double dt);
  // Runs frames until maxFrames, Quit or the window closes; the exit code.
  int Run(const Options& options);
  static void Quit();
  // Stops the game where it is: the frames that follow only read input (so the window can be
  // closed) and redraw now and then what is on screen, slowly, until Quit, the window closes or
  // maxFrames is reached. For a failure that leaves the game half way through a change.
  static void Halt();
  static bool Halted();
  // Why the screenshot of Options could not be written; empty when it was (or none was asked).
  const std::string& ScreenshotError() const { return screenshotError; }

  // Physics colliders follow their objects here, between LateUpdate and rendering.
  static Event<>& PhysicsSync();
  // The callback phase, after the world's posted callbacks: network clients deliver what has
  // arrived here, on the main thread.
  static Event<>& CallbackPhase();

 private:
  World& world;
  FrameBackend* backend;
  FrameBackend headless;
  std::string screenshotError;
};

}  // namespace kestrin
