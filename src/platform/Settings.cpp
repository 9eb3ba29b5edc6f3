/*
 * Answers configuration lookups from overrides, environment variables and two JSON files, in that
 * order of precedence. The files are read on the first lookup that gets past the first two
 * sources, and the merged result is kept until Reload. Merge checks size, nesting and syntax
 * before it stores a value, so a faulty file contributes nothing, and the first fault is kept for
 * Problem. Overrides live apart from the loaded values and outlast a Reload. The shared state has
 * no lock.
 */
#include "platform/Settings.h"

#include <algorithm>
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
// Unset until the files are first needed and again after Reload; a loaded but empty map still
// counts as loaded.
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

// Settings are a handful of keys: anything near this size is not a settings file.
constexpr size_t kMaxBytes = 1 << 20;
constexpr int kMaxDepth = 64;

// Offset of the first bracket nested deeper than kMaxDepth, if any (strings skipped).
std::optional<size_t> TooDeep(const std::string& text) {
  // Works on raw text before parsing, so the JSON library only meets input of bounded depth. For
  // 65 opening brackets in a row it returns 64, the offset of the last one.
  int depth = 0;
  bool inString = false, escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > kMaxDepth) return i;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return std::nullopt;
}

// Takes every event and keeps only where the text stops being JSON (also a number too large
// to read, which the parser reports without a place).
struct FaultAt {
  std::optional<size_t> byte;
  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(nlohmann::json::number_integer_t) { return true; }
  bool number_unsigned(nlohmann::json::number_unsigned_t) { return true; }
  bool number_float(nlohmann::json::number_float_t, const std::string&) { return true; }
  bool string(std::string&) { return true; }
  bool binary(nlohmann::json::binary_t&) { return true; }
  bool start_object(std::size_t) { return true; }
  bool key(std::string&) { return true; }
  bool end_object() { return true; }
  bool start_array(std::size_t) { return true; }
  bool end_array() { return true; }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception&) {
    // Returning false ends the parse; the other events return true so that it goes on to the first
    // fault.
    byte = position;
    return false;
  }
};

std::string Where(const std::string& text, size_t offset) {
  auto [line, column] = LineAndColumn(text, offset);
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// A missing file is no fault (unless `required` and its whole folder is missing); one that cannot be read or parsed is, and
// none of its values is taken. The parser's own message quotes the text it read, so only the
// position is reported.
void Merge(const std::filesystem::path& file, std::map<std::string, Value>& into, bool required = false) {
  std::error_code ec;
  std::string fault;
  const auto status = std::filesystem::status(file, ec);
  if (!std::filesystem::exists(status)) {
    if (!required || std::filesystem::is_directory(file.parent_path(), ec)) return;
    fault = "the packaged assets folder " + file.parent_path().string() + " does not exist";
  } else if (!std::filesystem::is_regular_file(status)) {
    fault = file.string() + " is not a regular file";
  }
  std::string text;
  if (fault.empty()) {
    std::ifstream in(file, std::ios::binary);
    // One byte more than the limit is asked for, so an oversized file shows itself without being
    // read to its end: 1048576 bytes pass, 1048577 do not.
    text.resize(kMaxBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer ends the read with the fail and end-of-file bits set, which
    // is the normal case, so only bad() counts as a read error. The real length comes from
    // gcount().
    if (in.bad() || !in.is_open()) fault = file.string() + " cannot be read";
    text.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    if (fault.empty() && text.size() > kMaxBytes)
      fault = file.string() + " is larger than " + std::to_string(kMaxBytes / 1024) + " KiB";
  }
  if (fault.empty()) {
    FaultAt check;
    if (auto deep = TooDeep(text)) {
      fault = file.string() + " nests deeper than " + std::to_string(kMaxDepth) + " levels (" + Where(text, *deep) + ")";
    } else if (nlohmann::json::sax_parse(text, &check); check.byte) {
      // The parser counts bytes from 1 and LineAndColumn from 0, hence the step back, with 0 kept
      // as it is.
      fault = file.string() + " is not valid JSON (" + Where(text, *check.byte > 0 ? *check.byte - 1 : 0) + ")";
    }
  }
  if (fault.empty()) {
    try {
      auto json = nlohmann::json::parse(text);
      if (!json.is_object()) {
        fault = file.string() + " does not hold a JSON object";
      } else {
        // Strings are stored without their quotes and other values as JSON text, so 5 becomes "5"
        // and true becomes "true". Text and source are replaced together, so Source names the file
        // whose value won.
        for (auto& [key, value] : json.items())
          into[key] = {value.is_string() ? value.get<std::string>() : value.dump(), file.string()};
      }
    } catch (const nlohmann::json::exception&) {
      fault = file.string() + " is not valid JSON";
    }
  }
  if (fault.empty()) return;
  Log::Warning("Settings: " + fault + ".");
  // Only the first fault is kept, while each one is logged.
  if (problem.empty()) problem = fault;
}

const std::map<std::string, Value>& Values() {
  if (!values) {
    values.emplace();
    problem.clear();
    // The data folder's file is merged second, so its keys replace those of the packaged file.
    Merge(Files::AssetsFolder() / "settings.json", *values, true);
    if (Files::HasDataFolder()) Merge(Files::DataFolder() / "settings.json", *values);
  }
  return *values;
}

std::string EnvironmentName(const std::string& key) {
  std::string env = "KESTRIN_";
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF. The key "volume" gives KESTRIN_VOLUME.
  for (char c : key) env += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return env;
}

std::optional<Value> Lookup(const std::string& key) {
  if (auto it = overrides.find(key); it != overrides.end()) return Value{it->second, "an override"};
  std::string env = EnvironmentName(key);
  // A variable that exists but is empty still counts as set and hides the files' value.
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
  // Forces the load, since the problem text is only filled in while the files are read.
  Values();
  return problem;
}

void Settings::Reload() { values.reset(); }

void Settings::Override(const std::string& key, const std::string& value) { overrides[key] = value; }

}  // namespace kestrin
