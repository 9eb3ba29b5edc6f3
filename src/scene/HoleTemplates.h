#pragma once
// The hole's scene objects: the HoleEngine object (biomes, lab, terrain, water, sun, tee sign,
// the fixed course) and the tee template.
namespace kestrin {

class World;
class SceneObject;

// Registers the "HoleEngine" and "Tee" object templates.
void RegisterHoleTemplates();
// Registers the templates and puts the HoleEngine object into the scene being built.
SceneObject* AddHoleScene(World& world);

}  // namespace kestrin
