#pragma once
// Game-wide configuration: assets/settings.json, then settings.json in the data folder, then
// environment variables KESTRIN_<KEY> (key upper-cased). Values are never logged.
#include <string>

namespace kestrin {

class Settings {
 public:
  static std::string Get(const std::string& key, const std::string& fallback = {});
  static bool Has(const std::string& key);
  // Where the value of `key` comes from: "the environment variable KESTRIN_<KEY>", a settings
  // file's path, or "an override"; empty when the key is not set.
  static std::string Source(const std::string& key);
  // Empty when every settings file there is was read; otherwise what went wrong, naming the
  // file and the line and column only (the text around a fault may hold a secret).
  static std::string Problem();
  // Forget loaded values (tests, or after the data folder changes).
  static void Reload();
  static void Override(const std::string& key, const std::string& value);
};

}  // namespace kestrin
