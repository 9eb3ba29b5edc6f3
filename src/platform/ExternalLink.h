#pragma once
// Web pages opened in the system browser. Only plain https:// addresses are opened, handed
// straight to the platform (never through a shell); anything else is logged and ignored.
#include <string>

namespace kestrin {

class ExternalLink {
 public:
  // An https:// address with a host and no blanks, quotes or control characters.
  static bool IsSafe(const std::string& url);
  // Opens the address when it is safe; false when it was refused or could not be opened.
  static bool Open(const std::string& url);
  // Opens the address held by the setting `key`.
  static bool OpenSetting(const std::string& key);
};

}  // namespace kestrin
