/*
 * Turns entries of the biome table into scene objects carrying Biome components, and answers name
 * and title lookups from the same table. The landscapes and the lab share one builder, so they are
 * set up alike.
 */
#include "scene/Biomes.h"

#include "holegen/Biome.h"
#include "holegen/BiomeTable.h"
#include "platform/SceneObject.h"
#include "platform/World.h"
#include "platform/render/Material.h"

namespace kestrin {

namespace {
Biome& Make(SceneObject& parent, const BiomeEntry& entry) {
  SceneObject* o = parent.GetWorld().CreateObject(entry.ObjectName, &parent.GetTransform());
  Biome* b = o->AddComponent<Biome>();
  // Assigning through the base type copies the settings part alone; the component's other fields
  // are filled in below.
  static_cast<BiomeSettings&>(*b) = entry.Settings;
  b->BiomeTypeId = entry.TypeId;
  b->BiomeType = static_cast<BiomeType>(entry.TypeId);
  b->TypeName = entry.TypeName;
  b->Title = entry.Title;
  b->Skybox = Material::MakeSky(entry.Settings.SkyName, entry.Settings.Sky);
  return *b;
}
}  // namespace

int BiomeTypeCount() { return BiomeTable::Get().Count(); }

std::string BiomeTypeName(int typeId) {
  const BiomeEntry* e = BiomeTable::Get().Of(typeId);
  // An unknown id such as 42 gives "42", so callers always have text to show.
  return e ? e->TypeName : std::to_string(typeId);
}

std::string BiomeTitle(int typeId) {
  const BiomeEntry* e = BiomeTable::Get().Of(typeId);
  return e ? e->Title : std::to_string(typeId);
}

int ParseBiome(const std::string& text) { return BiomeTable::Get().ParseName(text); }

std::string BiomeTypeList(bool titles) { return BiomeTable::Get().List(titles); }

std::vector<Biome*> AddBiomes(SceneObject& parent) {
  std::vector<Biome*> out;
  // Table order decides the order of both the child objects and the returned pointers.
  for (const BiomeEntry& entry : BiomeTable::Get().Entries()) out.push_back(&Make(parent, entry));
  return out;
}

Biome* AddLabBiome(SceneObject& parent) { return &Make(parent, BiomeTable::Get().Lab()); }

}  // namespace kestrin
