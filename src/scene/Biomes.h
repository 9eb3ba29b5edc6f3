#pragma once
// The eight landscapes and the lab, as the scene editor sets them.
#include <vector>

namespace kestrin {

class Biome;
class SceneObject;

// One child object per biome under `parent`, in BiomeType order; returns their Biome components.
std::vector<Biome*> AddBiomes(SceneObject& parent);
// The lab biome (seed 123456) on its own child object.
Biome* AddLabBiome(SceneObject& parent);

}  // namespace kestrin
