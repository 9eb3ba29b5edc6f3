/*
 * Copies a model depth first: each node is created under its already copied parent, then given its
 * pose, its mesh and material references, and its children.
 */
#include "platform/render/ModelCopy.h"

#include "platform/SceneObject.h"
#include "platform/World.h"
#include "platform/render/MeshRenderer.h"

namespace kestrin {

namespace {
SceneObject* CopyInto(const SceneObject& source, World& world, Transform* parent) {
  SceneObject* copy = world.CreateObject(source.Name, parent);
  copy->Tag = source.Tag;
  copy->Layer = source.Layer;
  const Transform& from = source.GetTransform();
  Transform& to = copy->GetTransform();
  // A child keeps its local pose. The root loses its source's parent, so it takes the world pose
  // and world scale instead, which leaves the copy standing where the source stands.
  if (parent) {
    to.SetLocalPosition(from.LocalPosition());
    to.SetLocalRotation(from.LocalRotation());
    to.SetLocalScale(from.LocalScale());
  } else {
    to.SetPositionAndRotation(from.Position(), from.Rotation());
    to.SetLocalScale(from.LossyScale());
  }
  if (const auto* filter = source.GetComponent<MeshFilter>())
    copy->AddComponent<MeshFilter>()->SharedMesh = filter->SharedMesh;
  if (const auto* renderer = source.GetComponent<MeshRenderer>()) {
    auto* r = copy->AddComponent<MeshRenderer>();
    r->Materials = renderer->Materials;
    r->CastShadows = renderer->CastShadows;
  }
  for (Transform* child : from.Children()) CopyInto(child->Object(), world, &to);
  // The object's own flag is copied, not the state inherited from its parents, so a hidden part
  // stays hidden when the whole copy is shown.
  copy->SetActive(source.ActiveSelf());
  return copy;
}
}  // namespace

SceneObject* CopyModel(const SceneObject& source, World& world) { return CopyInto(source, world, nullptr); }

void SetModelVisible(SceneObject& object, bool visible) {
  for (MeshRenderer* r : object.GetComponentsInChildren<MeshRenderer>(true)) r->SetEnabled(visible);
}

}  // namespace kestrin
