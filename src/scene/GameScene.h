#pragma once
// The "scene editor": what the loader scene and the game scene hold. Every object template and
// tuning value an editor would set lives under src/scene/.
namespace kestrin {

class World;

// Registers both scenes and every object template with the world.
void RegisterGameScenes(World& world);
// The game scene's objects (scene 1).
void BuildGameScene(World& world);

}  // namespace kestrin
