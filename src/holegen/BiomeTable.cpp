/*
 * Builds the biome table from JSON in two passes. The first pass over the root reads the defaults
 * and only counts the biomes; the second copies the defaults into each entry and lays the entry's
 * own fields over them. The lab entry is read last, because its type is looked up by name in the
 * finished list. Parse and Read differ only in where the JSON comes from, and both end in
 * FromJson, while Get keeps one table for the whole run.
 */
#include "holegen/BiomeTable.h"

#include <cctype>
#include <functional>
#include <map>

#include "platform/ContentFile.h"
#include "platform/Files.h"

namespace kestrin {

namespace {
using namespace content;

// How many biome types the game has; the file must give exactly these, in order.
constexpr int kTypeCount = static_cast<int>(BiomeType::Desert) + 1;

// Starts from a fresh AssetRef, so an asset given in a biome replaces the default one whole: with
// a Name and no Tint it shows white, not the Tint set under Defaults.
AssetRef Asset(const json& v, const std::string& where) {
  AssetRef a;
  bool named = false;
  Members(v, where,
          {{"Name", [&](const json& x, const std::string& w) { a.Name = Name(x, w), named = true; }},
           {"Tint", [&](const json& x, const std::string& w) { a.Tint = Rgb(x, w); }}});
  if (!named) Fail(where + ".Name", "missing");
  return a;
}

// As with Asset, nothing is inherited from the tree being replaced; a colour left out falls back
// to TreePrototype's own initial value.
TreePrototype Tree(const json& v, const std::string& where) {
  TreePrototype t;
  bool named = false;
  Members(v, where,
          {{"Model", [&](const json& x, const std::string& w) { t.Model = Name(x, w), named = true; }},
           {"Trunk", [&](const json& x, const std::string& w) { t.Trunk = Rgb(x, w); }},
           {"Foliage", [&](const json& x, const std::string& w) { t.Foliage = Rgb(x, w); }}});
  if (!named) Fail(where + ".Model", "missing");
  return t;
}

// Every settings field, by the name the file uses (the member's own).
void Settings(const json& v, const std::string& where, BiomeSettings& s,
              const std::map<std::string, Field>& identity = {}) {
  // Each helper binds one member of s by reference and returns the reader that fills it. The
  // readers must not outlive s, which holds because the map built from them is local to this call.
  auto num = [](float& f) -> Field { return [&f](const json& x, const std::string& w) { f = Number(x, w); }; };
  auto whole = [](int& i) -> Field { return [&i](const json& x, const std::string& w) { i = Whole(x, w); }; };
  auto flag = [](bool& b) -> Field { return [&b](const json& x, const std::string& w) { b = Flag(x, w); }; };
  auto rgb = [](Color& c) -> Field { return [&c](const json& x, const std::string& w) { c = Rgb(x, w); }; };
  auto asset = [](AssetRef& a) -> Field { return [&a](const json& x, const std::string& w) { a = Asset(x, w); }; };
  auto tree = [](TreePrototype& t) -> Field {
    return [&t](const json& x, const std::string& w) { t = Tree(x, w); };
  };
  auto name = [](std::string& n) -> Field { return [&n](const json& x, const std::string& w) { n = Name(x, w); }; };
  std::map<std::string, Field> fields = {
      {"Comment", [](const json& x, const std::string& w) { Name(x, w); }},
      {"WindSpeed",
       [&s](const json& x, const std::string& w) {
         // The shape is checked before x[0] and x[1] are read. Equal ends are accepted, so [3, 3]
         // is a fixed speed, while [5, 3] and [-1, 3] fail. Without this field the biome keeps the
         // range from the defaults, or none.
         if (!x.is_array() || x.size() != 2) Fail(w, "expected [least, most] speeds");
         WindRange r{Number(x[0], w + "[0]"), Number(x[1], w + "[1]")};
         if (r.Min < 0 || r.Max < r.Min) Fail(w, "expected 0 <= least <= most");
         s.WindSpeed = r;
       }},
      {"SunIntensity", num(s.SunIntensity)},
      {"SunColor", rgb(s.SunColor)},
      {"SkyName", name(s.SkyName)},
      {"Sky",
       [&s, rgb](const json& x, const std::string& w) {
         // Writes straight into s.Sky, so unlike an asset or a tree, a sky that gives only Top
         // keeps the default Horizon and Ground.
         Members(x, w, {{"Top", rgb(s.Sky.Top)}, {"Horizon", rgb(s.Sky.Horizon)}, {"Ground", rgb(s.Sky.Ground)}});
       }},
      {"PrimaryPerlinScale", num(s.PrimaryPerlinScale)},
      {"PrimaryHeightScale", num(s.PrimaryHeightScale)},
      {"SecondaryTerrainEnabled", flag(s.SecondaryTerrainEnabled)},
      {"SecondaryPerlinScale", num(s.SecondaryPerlinScale)},
      {"SecondaryHeightScale", num(s.SecondaryHeightScale)},
      {"SecondaryBlended", flag(s.SecondaryBlended)},
      {"SecondaryBlendPerlinScale", num(s.SecondaryBlendPerlinScale)},
      {"SecondaryBlendLevel", num(s.SecondaryBlendLevel)},
      {"TertiaryTerrainEnabled", flag(s.TertiaryTerrainEnabled)},
      {"TertiaryPerlinScale", num(s.TertiaryPerlinScale)},
      {"TertiaryHeightScale", num(s.TertiaryHeightScale)},
      {"TertiaryBlended", flag(s.TertiaryBlended)},
      {"TertiaryBlendPerlinScale", num(s.TertiaryBlendPerlinScale)},
      {"TertiaryBlendLevel", num(s.TertiaryBlendLevel)},
      {"WaterChance", num(s.WaterChance)},
      {"WaterHeight", num(s.WaterHeight)},
      {"WaterColor", rgb(s.WaterColor)},
      {"splat0", asset(s.splat0)},
      {"splat1", asset(s.splat1)},
      {"splat2", asset(s.splat2)},
      {"splat3", asset(s.splat3)},
      {"splatTileSize0", num(s.splatTileSize0)},
      {"splatTileSize1", num(s.splatTileSize1)},
      {"splatTileSize2", num(s.splatTileSize2)},
      {"splatTileSize3", num(s.splatTileSize3)},
      {"Tree0", tree(s.Tree0)},
      {"Tree1", tree(s.Tree1)},
      {"Tree2", tree(s.Tree2)},
      {"Tree0Collider", name(s.Tree0Collider)},
      {"Tree1Collider", name(s.Tree1Collider)},
      {"Tree2Collider", name(s.Tree2Collider)},
      {"TreeFrequency", num(s.TreeFrequency)},
      {"TreeSpacing", num(s.TreeSpacing)},
      {"TreeDistance", num(s.TreeDistance)},
      {"TreeBillboardDistance", num(s.TreeBillboardDistance)},
      {"TreeCrossFadeLength", num(s.TreeCrossFadeLength)},
      {"TreeMaximumFullLODCount", whole(s.TreeMaximumFullLODCount)},
      {"TreeMinimumHeight", num(s.TreeMinimumHeight)},
      {"TeeObjectBuffer", num(s.TeeObjectBuffer)},
      {"BasketObjectBuffer", num(s.BasketObjectBuffer)},
      {"Detail0", asset(s.Detail0)},
      {"Detail1", asset(s.Detail1)},
      {"Detail2", asset(s.Detail2)},
      {"Detail1Scale", num(s.Detail1Scale)},
      {"Detail2Scale", num(s.Detail2Scale)},
      {"Detail3Scale", num(s.Detail3Scale)},
      {"DetailFrequency", num(s.DetailFrequency)},
      {"VaryFairwayWidth", flag(s.VaryFairwayWidth)},
      {"DrawActualFairways", flag(s.DrawActualFairways)},
      {"FairwayWidthMin", whole(s.FairwayWidthMin)},
      {"FairwayWidthMax", whole(s.FairwayWidthMax)},
  };
  // The caller's extra fields join the map here. Only the biome and lab entries pass any, so Type,
  // Title and Object are not among the fields of Defaults.
  for (const auto& [key, field] : identity) fields[key] = field;
  Members(v, where, fields);
  // Checked after every field is in, so the order in the file does not matter and inherited values
  // count: with defaults of 4 and 12, a biome that sets only FairwayWidthMin to 14 fails.
  if (s.FairwayWidthMin > s.FairwayWidthMax) Fail(where + ".FairwayWidthMin", "more than FairwayWidthMax");
}

// Letters and digits only, lower case: "Wooded Hills", "wooded-hills" and "WoodedHills" meet.
std::string Folded(const std::string& text) {
  std::string t;
  // The casts to unsigned char are required, since the character functions are undefined for
  // negative char values.
  for (char c : text)
    if (std::isalnum(static_cast<unsigned char>(c))) t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t;
}
}  // namespace

BiomeTable BiomeTable::Parse(const std::string& text, const std::string& source) {
  return FromJson(content::Parse(text, source), source);
}

BiomeTable BiomeTable::FromJson(const json& root, const std::string& source) {
  BiomeTable table;
  BiomeSettings defaults;
  std::vector<BiomeEntry> entries;
  bool labSeen = false;
  std::string labType;
  Members(root, source,
          {{"Comment", [](const json& x, const std::string& w) { Name(x, w); }},
           {"Defaults", [&](const json& x, const std::string& w) { Settings(x, w, defaults); }},
           {"Biomes",
            [&](const json& x, const std::string& w) {
              if (!x.is_array()) Fail(w, "expected a list of biomes");
              // Only the number of entries is taken here; their contents wait for the second pass.
              entries.resize(x.size());
            }},
           {"Lab", [&](const json&, const std::string&) { labSeen = true; }}});
  // Settings start from the defaults, so the biomes are read once the defaults are known.
  if (static_cast<int>(entries.size()) != kTypeCount)
    Fail(source + ".Biomes", "expected " + std::to_string(kTypeCount) + " biomes, one per type in order");
  // A root without Biomes has left entries empty and failed the count above, so this lookup finds
  // its key.
  const json& biomes = root.at("Biomes");
  auto read = [&](const json& v, const std::string& where, BiomeEntry& e, std::string* typeOut) {
    // The copy comes first, since Settings writes only the fields that are present. Each entry
    // owns its copy, so one biome's values never reach another.
    e.Settings = defaults;
    std::string type;
    Settings(v, where, e.Settings,
             {{"Type", [&](const json& x, const std::string& w) { type = Name(x, w); }},
              {"Title", [&](const json& x, const std::string& w) { e.Title = Name(x, w); }},
              {"Object", [&](const json& x, const std::string& w) { e.ObjectName = Name(x, w); }}});
    if (type.empty()) Fail(where + ".Type", "missing");
    if (typeOut) *typeOut = type;
    e.TypeName = type;
  };
  for (int i = 0; i < kTypeCount; ++i) {
    BiomeEntry& e = entries[static_cast<size_t>(i)];
    const std::string where = source + ".Biomes[" + std::to_string(i) + "]";
    read(biomes[static_cast<size_t>(i)], where, e, nullptr);
    // The id is the position in the list, which is what lets Of index entries directly.
    e.TypeId = i;
    if (e.Title.empty()) Fail(where + ".Title", "missing");
    // Must follow the Title check, so that the object name cannot end up empty.
    if (e.ObjectName.empty()) e.ObjectName = e.Title;
    // Names are compared folded, the way ParseName matches them: "Wooded Hills" after
    // "WoodedHills" is refused, because a lookup could only reach the first.
    for (int j = 0; j < i; ++j)
      if (Folded(entries[static_cast<size_t>(j)].TypeName) == Folded(e.TypeName))
        Fail(where + ".Type", "the same as Biomes[" + std::to_string(j) + "]");
  }
  if (!labSeen) Fail(source + ".Lab", "missing");
  read(root.at("Lab"), source + ".Lab", table.lab, &labType);
  // The entries must be in the table before ParseName runs, since it searches them and uses their
  // count.
  table.entries = std::move(entries);
  const int labId = table.ParseName(labType);
  if (labId < 0) Fail(source + ".Lab.Type", "names no biome of the list");
  // The lab takes its id and the spelling of its type from the list, so a lab Type of "2" ends
  // with the TypeName of entry 2.
  table.lab.TypeId = labId;
  table.lab.TypeName = table.entries[static_cast<size_t>(labId)].TypeName;
  // Unlike a listed biome, the lab may omit its Title and then borrows that of its type. The
  // object name comes after, as it falls back to the title just settled.
  if (table.lab.Title.empty()) table.lab.Title = table.entries[static_cast<size_t>(labId)].Title;
  if (table.lab.ObjectName.empty()) table.lab.ObjectName = table.lab.Title;
  return table;
}

BiomeTable BiomeTable::Read(const std::filesystem::path& file) { return FromJson(content::Read(file), file.string()); }

const BiomeTable& BiomeTable::Get() {
  // Initialised once, even with several threads calling. If Read throws, the table stays unset and
  // the next call tries again.
  static const BiomeTable table = Read(Files::AssetsFolder() / "biomes.json");
  return table;
}

const BiomeEntry* BiomeTable::Of(int typeId) const {
  // The pointer leads into the table's own vector and is good only as long as that table lives.
  return typeId >= 0 && typeId < Count() ? &entries[static_cast<size_t>(typeId)] : nullptr;
}

// One digit anywhere selects the number branch: with eight biomes "7" gives 7, while "8", "12" and
// "Pines 2" give -1 without any name being tried.
int BiomeTable::ParseName(const std::string& text) const {
  // A number is the whole text: "-1" is no biome 1.
  if (text.find_first_of("0123456789") != std::string::npos)
    return text.size() == 1 && text[0] - '0' < Count() ? text[0] - '0' : -1;
  const std::string t = Folded(text);
  // Text made only of spaces or punctuation folds to nothing and would otherwise match a title
  // that also folds to nothing.
  if (t.empty()) return -1;
  for (const BiomeEntry& e : entries)
    if (t == Folded(e.TypeName) || t == Folded(e.Title)) return e.TypeId;
  return -1;
}

std::string BiomeTable::List(bool titles) const {
  std::string out;
  for (const BiomeEntry& e : entries) {
    if (!out.empty()) out += ", ";
    if (titles) out += std::to_string(e.TypeId) + " ";
    out += titles ? e.Title : e.TypeName;
  }
  return out;
}

}  // namespace kestrin
