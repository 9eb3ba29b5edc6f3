/*
 * Casts one ray per frame and asks the AutoTransparent found beside a hit's renderer to fade; hits
 * without an object, a renderer or that component are passed over.
 */
#include "cameras/ClearSight.h"

#include "cameras/AutoTransparent.h"
#include "platform/Physics.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/render/MeshRenderer.h"

namespace kestrin {

void ClearSight::Update() {
  Transform& t = GetTransform();
  for (const RaycastHit& hit : Physics::RaycastAll(t.Position(), t.Forward(), DistanceToPlayer)) {
    SceneObject* object = hit.Object();
    if (!object) continue;
    auto* renderer = object->GetComponent<MeshRenderer>();
    if (!renderer) continue;
    if (auto* fade = renderer->Object().GetComponent<AutoTransparent>()) fade->BeTransparent();
  }
}

}  // namespace kestrin
