#pragma once
// Reading the game's content files (assets/*.json: biomes, hole results ...): each is read once
// into a typed table by its owner. The helpers here check one value each and throw
// std::runtime_error naming the file and the field ("biomes.json.Biomes[2].WaterHeight:
// expected a number"); Members refuses any member its table does not name, so a misspelt
// field stops the game instead of being ignored.
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/render/Color.h"

namespace kestrin::content {

using json = nlohmann::json;
using Field = std::function<void(const json& value, const std::string& where)>;

[[noreturn]] void Fail(const std::string& where, const std::string& what);

// The file's text parsed; a file that is missing, larger than 1 MiB or not JSON is refused.
json Read(const std::filesystem::path& file);
json Parse(const std::string& text, const std::string& source);

float Number(const json& v, const std::string& where);
int Whole(const json& v, const std::string& where);
bool Flag(const json& v, const std::string& where);
// A non-empty text.
std::string Name(const json& v, const std::string& where);
// [red, green, blue] bytes.
Color Rgb(const json& v, const std::string& where);
// Each member of the object `v` through its entry in `fields`; an unknown member fails.
void Members(const json& v, const std::string& where, const std::map<std::string, Field>& fields);

}  // namespace kestrin::content
