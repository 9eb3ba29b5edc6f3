#pragma once
// The eight landscapes and the lab as scene objects, built from the biome table
// (holegen/BiomeTable.h, assets/biomes.json). Other code reads them from the Biome components.
#include <string>
#include <vector>

namespace kestrin {

class Biome;
class SceneObject;

// How many biome types there are (ids 0 .. count - 1, BiomeType order).
int BiomeTypeCount();
// The type's enumeration name ("WoodedHills") and its title ("Wooded Hills"); the number for
// an unknown id.
std::string BiomeTypeName(int typeId);
std::string BiomeTitle(int typeId);
// The type id that `text` names: a single digit, or either name with any case, spaces or
// punctuation ("wooded-hills", "GLACIER"); -1 when it names no biome.
int ParseBiome(const std::string& text);
// Every type in order for a help text: "0 Wooded Hills, 1 Wasteland, ..." with `titles`, else
// "WoodedHills, Wasteland, ...".
std::string BiomeTypeList(bool titles);

// One child object per biome under `parent`, in BiomeType order; returns their Biome components.
std::vector<Biome*> AddBiomes(SceneObject& parent);
// The lab biome (seed 123456) on its own child object.
Biome* AddLabBiome(SceneObject& parent);

}  // namespace kestrin
