/*
 * Takes on the target's pose in the late pass; with no target the object stays where it is.
 */
#include "cameras/Follow.h"

#include "platform/Transform.h"

namespace kestrin {

void Follow::Start() { LocalTransform = &GetTransform(); }

void Follow::LateUpdate() {
  Transform* target = Target.Get();
  if (!target) return;
  Transform& self = LocalTransform ? *LocalTransform : GetTransform();
  self.SetPositionAndRotation(target->Position(), target->Rotation());
}

}  // namespace kestrin
