/*
 * Loads a JSON file and checks its values one by one. Read checks the file and hands its text to
 * Parse; Members then sends each member of an object to the checker that the caller's table holds
 * for it. Every check that fails ends in Fail, whose exception starts with the path built up in
 * `where`.
 */
#include "platform/ContentFile.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kestrin::content {

namespace {
constexpr std::uintmax_t kMaxBytes = 1 << 20;
}  // namespace

void Fail(const std::string& where, const std::string& what) { throw std::runtime_error(where + ": " + what); }

json Parse(const std::string& text, const std::string& source) {
  try {
    return json::parse(text);
  } catch (const json::parse_error& e) {
    Fail(source, "not valid JSON (at byte " + std::to_string(e.byte) + ")");
  }
}

json Read(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    // A whole missing folder is a game set up wrong, not one bad file: say which folder.
    const auto folder = file.parent_path();
    // A bare file name has an empty parent path, so the folder test is skipped for it.
    if (!folder.empty() && !std::filesystem::exists(folder))
      Fail(file.string(), "missing, and so is its folder " + folder.string() +
                              " (the game's assets are looked for in $KESTRIN_ASSETS_DIR, then beside the program)");
    Fail(file.string(), std::filesystem::exists(file) ? "cannot be read" : "missing");
  }
  // The size is tested before the file is opened, so an oversized one is never loaded; exactly
  // 1048576 bytes still passes.
  if (size > kMaxBytes) Fail(file.string(), "larger than a content file can be");
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail(file.string(), "cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), file.string());
}

float Number(const json& v, const std::string& where) {
  if (!v.is_number()) Fail(where, "expected a number");
  return v.get<float>();
}

int Whole(const json& v, const std::string& where) {
  // A number written 2.0 is refused: the parser stores it as floating point, not as an integer.
  if (!v.is_number_integer()) Fail(where, "expected a whole number");
  return v.get<int>();
}

bool Flag(const json& v, const std::string& where) {
  if (!v.is_boolean()) Fail(where, "expected true or false");
  return v.get<bool>();
}

std::string Name(const json& v, const std::string& where) {
  if (!v.is_string() || v.get<std::string>().empty()) Fail(where, "expected a name");
  return v.get<std::string>();
}

Color Rgb(const json& v, const std::string& where) {
  if (!v.is_array() || v.size() != 3) Fail(where, "expected a colour [red, green, blue]");
  int c[3];
  for (int i = 0; i < 3; ++i) {
    if (!v[i].is_number_integer() || v[i].get<int>() < 0 || v[i].get<int>() > 255)
      Fail(where, "expected a colour [red, green, blue] of bytes 0 to 255");
    c[i] = v[i].get<int>();
  }
  return Color::Bytes(c[0], c[1], c[2]);
}

void Members(const json& v, const std::string& where, const std::map<std::string, Field>& fields) {
  if (!v.is_object()) Fail(where, "expected an object");
  for (auto it = v.begin(); it != v.end(); ++it) {
    // With `where` "biomes.json" and the key "Size", the handler is given "biomes.json.Size". A
    // handler whose member is absent is not called, and nothing reports it.
    auto field = fields.find(it.key());
    if (field == fields.end()) Fail(where + "." + it.key(), "no such field");
    field->second(it.value(), where + "." + it.key());
  }
}

}  // namespace kestrin::content
