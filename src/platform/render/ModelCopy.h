#pragma once
// A copy of an object's model: the same hierarchy of names, tags, layers and local poses with
// its meshes and materials shared, and none of its other components (no behaviour runs on the
// copy). Replays move such a copy along a recorded path.
namespace kestrin {

class SceneObject;
class World;

SceneObject* CopyModel(const SceneObject& source, World& world);

// Turns every mesh renderer of the object and its children on or off.
void SetModelVisible(SceneObject& object, bool visible);

}  // namespace kestrin
