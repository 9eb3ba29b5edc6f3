#pragma once
#include <memory>
#include <string>

#include "platform/FrameLoop.h"
#include "platform/Math.h"

namespace kestrin {

struct WindowOptions {
  int width = 1280;
  int height = 720;
  std::string title = "Kestrin Disc Golf";
};

// Keys as the window last saw them, for tools such as the hole viewer (the game itself is
// driven by gestures and the UI). Letters and digits by their lower-case character, ' ' for
// space, the named keys below for the rest.
enum Key : int { KeyLeft = 1000, KeyRight, KeyUp, KeyDown, KeyShift, KeyEscape, KeyPageUp, KeyPageDown, KeyTab };

class WindowKeys {
 public:
  static bool Held(int key);
  // Went down since the previous frame's input.
  static bool Pressed(int key);
  // The window (and tests) report key changes; NewFrame forgets this frame's presses.
  static void Set(int key, bool down);
  static void NewFrame();
  static void Reset();
};

// The SDL2 + OpenGL window with its input, renderer and sound. nullptr with `error` set when
// no window can be opened (no display).
std::unique_ptr<FrameBackend> CreateWindowBackend(const WindowOptions& options, std::string& error);

}  // namespace kestrin
