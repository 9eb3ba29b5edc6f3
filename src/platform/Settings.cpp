#include "platform/Settings.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/Files.h"
#include "platform/Log.h"

namespace kestrin {

namespace {
std::optional<std::map<std::string, std::string>> values;
std::map<std::string, std::string> overrides;

void Merge(const std::filesystem::path& file, std::map<std::string, std::string>& into) {
  std::ifstream in(file);
  if (!in) return;
  try {
    auto json = nlohmann::json::parse(in);
    for (auto& [key, value] : json.items()) into[key] = value.is_string() ? value.get<std::string>() : value.dump();
  } catch (const std::exception& e) {
    Log::Warning("Settings: cannot read " + file.string() + ": " + e.what());
  }
}

const std::map<std::string, std::string>& Values() {
  if (!values) {
    values.emplace();
    Merge(Files::AssetsFolder() / "settings.json", *values);
    if (Files::HasDataFolder()) Merge(Files::DataFolder() / "settings.json", *values);
  }
  return *values;
}

std::optional<std::string> Lookup(const std::string& key) {
  if (auto it = overrides.find(key); it != overrides.end()) return it->second;
  std::string env = "KESTRIN_";
  for (char c : key) env += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (const char* v = std::getenv(env.c_str())) return std::string(v);
  auto& all = Values();
  if (auto it = all.find(key); it != all.end()) return it->second;
  return std::nullopt;
}
}  // namespace

std::string Settings::Get(const std::string& key, const std::string& fallback) {
  return Lookup(key).value_or(fallback);
}

bool Settings::Has(const std::string& key) { return Lookup(key).has_value(); }

void Settings::Reload() { values.reset(); }

void Settings::Override(const std::string& key, const std::string& value) { overrides[key] = value; }

}  // namespace kestrin
