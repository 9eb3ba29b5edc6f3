#pragma once
// Opening a web page in the system browser. Addresses come from settings that the data folder
// and the environment can override, so only https:// addresses are opened, and never through a
// shell: the window backend hands the address to the desktop as one argument. Anything else is
// logged and ignored. Without a window there is no desktop and nothing opens. Tests install an
// opener of their own so nothing is launched.
#include <functional>
#include <string>

namespace kestrin {

class WebAddress {
 public:
  // True when `address` is an https:// address without spaces or control characters.
  static bool Acceptable(const std::string& address);
  // Opens it when acceptable; false (and a log line) otherwise or when the desktop refuses.
  static bool Open(const std::string& address);
  // Replaces the desktop opener (empty restores it).
  static void SetOpener(std::function<bool(const std::string&)> opener);
  // The window backend's way to the desktop, set when a window opens.
  static void SetDesktopOpener(std::function<bool(const std::string&)> opener);
};

}  // namespace kestrin
