#include "cameras/AnchorToTarget.h"

#include <algorithm>

#include "platform/Time.h"
#include "platform/Transform.h"

namespace kestrin {

void AnchorToTarget::SetTarget(CameraPose target) {
  Target = target;
  targetTransform = target;
}

void AnchorToTarget::Start() {
  localTransform = &GetTransform();
  if (!targetTransform) targetTransform = Target;
}

void AnchorToTarget::Update() {
  if (!Target) return;
  Transform* target = targetTransform ? targetTransform.Get() : Target.Get();
  Transform& self = localTransform ? *localTransform : GetTransform();
  vec3 goal = target->Position() + 0.1f * target->Up() + 3.0f * target->Forward();
  // The easing factor of 10 per step is always clamped to 1: the move is immediate.
  self.SetPosition(Lerp(self.Position(), goal, std::min(10.0f, 1.0f)));
}

}  // namespace kestrin
