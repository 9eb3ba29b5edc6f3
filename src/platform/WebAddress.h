#pragma once
// Opens a web page in the system browser. Addresses come from settings that the data folder
// and the environment can override, so only plain https:// addresses are opened, and never
// through a shell: SDL_OpenURL hands the address to the system as one argument. Anything
// else is logged and ignored.
#include <functional>
#include <string>

namespace kestrin {

class WebAddress {
 public:
  // An https:// address with a host and no spaces or control characters.
  static bool Acceptable(const std::string& address);
  // Opens `address` when acceptable; false (and a warning in the log) otherwise or when the
  // system cannot open it.
  static bool Open(const std::string& address);
  // Replaces the system opener (tests); empty restores it.
  static void SetOpener(std::function<bool(const std::string&)> opener);
};

}  // namespace kestrin
