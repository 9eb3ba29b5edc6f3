#pragma once
// The system clipboard: SDL's when a window is open, else one kept in the process (a headless
// run and the tests read back what was copied).
#include <string>

namespace kestrin {

class Clipboard {
 public:
  static void SetText(const std::string& text);
  static std::string Text();
};

}  // namespace kestrin
