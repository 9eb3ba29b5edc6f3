/*
 * Reports through error that no window can be opened, returning nullptr.
 */
#include "platform/WindowBackend.h"

namespace kestrin {

std::unique_ptr<FrameBackend> CreateWindowBackend(const WindowOptions&, std::string& error) {
  error = "this build has no window backend yet";
  return nullptr;
}

}  // namespace kestrin
