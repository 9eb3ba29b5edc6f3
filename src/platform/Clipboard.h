#pragma once
// The clipboard: one kept in the process (a headless run and the tests read back what was
// copied), or the system's once the window backend has installed it.
#include <functional>
#include <string>

namespace kestrin {

class Clipboard {
 public:
  static void SetText(const std::string& text);
  static std::string Text();
  // The window backend's system clipboard; empty functions go back to the kept one.
  static void SetBackend(std::function<void(const std::string&)> set, std::function<std::string()> get);
};

}  // namespace kestrin
