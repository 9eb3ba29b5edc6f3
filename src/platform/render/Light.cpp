/*
 * Scans the world's lights afresh on each call, so enabling or disabling a light shows on the next
 * one.
 */
#include "platform/render/Light.h"

#include "platform/SceneObject.h"
#include "platform/World.h"

namespace kestrin {

Light* Light::Sun() {
  for (Light* l : World::Get().FindObjectsOfType<Light>())
    if (l->IsActiveAndEnabled()) return l;
  return nullptr;
}

vec3 Light::Direction() const { return GetTransform().Forward(); }

}  // namespace kestrin
