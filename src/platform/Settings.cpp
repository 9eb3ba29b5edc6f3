#include "platform/Settings.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "platform/Files.h"
#include "platform/Log.h"

namespace kestrin {

namespace {
struct Value {
  std::string text;
  std::string source;
};
std::optional<std::map<std::string, Value>> values;
std::string problem;
std::map<std::string, std::string> overrides;

// Line and column (both from 1) of the byte at `offset` (from 0).
std::pair<size_t, size_t> LineAndColumn(const std::string& text, size_t offset) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return {line, column};
}

// A missing file is no fault; one that cannot be read or parsed is, and none of its values is
// taken. The parser's own message quotes the text it read, so only the position is reported.
void Merge(const std::filesystem::path& file, std::map<std::string, Value>& into) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  std::ifstream in(file, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string fault;
  if (!in) {
    fault = file.string() + " cannot be read";
  } else {
    const std::string text = buffer.str();
    try {
      auto json = nlohmann::json::parse(text);
      if (!json.is_object()) {
        fault = file.string() + " does not hold a JSON object";
      } else {
        for (auto& [key, value] : json.items())
          into[key] = {value.is_string() ? value.get<std::string>() : value.dump(), file.string()};
      }
    } catch (const nlohmann::json::parse_error& e) {
      // byte counts from 1 and names the character the parser stopped at.
      auto [line, column] = LineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0);
      fault = file.string() + " is not valid JSON (line " + std::to_string(line) + ", column " +
              std::to_string(column) + ")";
    }
  }
  if (fault.empty()) return;
  Log::Warning("Settings: " + fault + ".");
  if (problem.empty()) problem = fault;
}

const std::map<std::string, Value>& Values() {
  if (!values) {
    values.emplace();
    problem.clear();
    Merge(Files::AssetsFolder() / "settings.json", *values);
    if (Files::HasDataFolder()) Merge(Files::DataFolder() / "settings.json", *values);
  }
  return *values;
}

std::string EnvironmentName(const std::string& key) {
  std::string env = "KESTRIN_";
  for (char c : key) env += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return env;
}

std::optional<Value> Lookup(const std::string& key) {
  if (auto it = overrides.find(key); it != overrides.end()) return Value{it->second, "an override"};
  std::string env = EnvironmentName(key);
  if (const char* v = std::getenv(env.c_str())) return Value{v, "the environment variable " + env};
  auto& all = Values();
  if (auto it = all.find(key); it != all.end()) return it->second;
  return std::nullopt;
}
}  // namespace

std::string Settings::Get(const std::string& key, const std::string& fallback) {
  auto value = Lookup(key);
  return value ? value->text : fallback;
}

bool Settings::Has(const std::string& key) { return Lookup(key).has_value(); }

std::string Settings::Source(const std::string& key) {
  auto value = Lookup(key);
  return value ? value->source : std::string();
}

std::string Settings::Problem() {
  Values();
  return problem;
}

void Settings::Reload() { values.reset(); }

void Settings::Override(const std::string& key, const std::string& value) { overrides[key] = value; }

}  // namespace kestrin
