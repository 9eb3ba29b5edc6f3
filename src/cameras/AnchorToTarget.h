#pragma once
// Trails a target: every step it sits just above and 3 units ahead of the target, in the
// target's own frame.
#include "cameras/CameraPose.h"
#include "platform/Component.h"

namespace kestrin {

class AnchorToTarget : public Component {
 public:
  CameraPose Target;

  void SetTarget(CameraPose target);
  void Start() override;
  // The engine runs one physics step per frame, so the step is the frame's update.
  void Update() override;

 private:
  Transform* localTransform = nullptr;
  CameraPose targetTransform;
};

}  // namespace kestrin
