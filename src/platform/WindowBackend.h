#pragma once
#include <memory>
#include <string>

#include "platform/FrameLoop.h"

namespace kestrin {

struct WindowOptions {
  int width = 1280;
  int height = 720;
  std::string title = "Kestrin Disc Golf";
};

// The SDL2 + OpenGL window with its input, renderer and sound. nullptr with `error` set when
// no window can be opened (no display).
std::unique_ptr<FrameBackend> CreateWindowBackend(const WindowOptions& options, std::string& error);

}  // namespace kestrin
