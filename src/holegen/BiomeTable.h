#pragma once
// The biome table: every biome type's names and settings, read once from the packaged
// assets/biomes.json. Types are positions in the file (0 to 7, BiomeType order); nothing here
// knows a biome by name. A file that is missing, does not parse, lacks a biome or gives a field
// that does not exist or has the wrong kind stops with a message naming the file and the field.
#include <filesystem>
#include <string>
#include <vector>

#include "holegen/Biome.h"
#include "platform/ContentFile.h"

namespace kestrin {

struct BiomeEntry {
  int TypeId = 0;
  std::string TypeName;    // "WoodedHills": the enumeration member's name
  std::string Title;       // "Wooded Hills": as a player reads it
  std::string ObjectName;  // the scene object's name (the title unless the file says)
  BiomeSettings Settings;
};

class BiomeTable {
 public:
  // The packaged table (Files::AssetsFolder()/biomes.json), read on first use.
  static const BiomeTable& Get();
  // Throws std::runtime_error naming `source` and the field at fault.
  static BiomeTable Parse(const std::string& text, const std::string& source);
  static BiomeTable Read(const std::filesystem::path& file);

  int Count() const { return static_cast<int>(entries.size()); }
  // Nothing for an id outside 0 .. Count() - 1.
  const BiomeEntry* Of(int typeId) const;
  const std::vector<BiomeEntry>& Entries() const { return entries; }
  // The lab ground, of the type its entry names.
  const BiomeEntry& Lab() const { return lab; }

  // The type id that `text` names: a single digit, or either name with any case, spaces or
  // punctuation ("wooded-hills", "GLACIER"); -1 when it names no biome.
  int ParseName(const std::string& text) const;
  // "0 Wooded Hills, 1 Wasteland, ..." with `titles`, else "WoodedHills, Wasteland, ...".
  std::string List(bool titles) const;

 private:
  static BiomeTable FromJson(const content::json& root, const std::string& source);

  std::vector<BiomeEntry> entries;
  BiomeEntry lab;
};

}  // namespace kestrin
