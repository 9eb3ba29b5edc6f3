#pragma once
// Game-wide configuration: assets/settings.json, then settings.json in the data folder, then
// environment variables KESTRIN_<KEY> (key upper-cased). Values are never logged.
#include <string>

namespace kestrin {

class Settings {
 public:
  static std::string Get(const std::string& key, const std::string& fallback = {});
  static bool Has(const std::string& key);
  // Forget loaded values (tests, or after the data folder changes).
  static void Reload();
  static void Override(const std::string& key, const std::string& value);
};

}  // namespace kestrin
