#pragma once
// Copies another object's position and rotation exactly, after all per-frame work.
#include "cameras/CameraPose.h"
#include "platform/Component.h"

namespace kestrin {

class Follow : public Component {
 public:
  CameraPose Target;
  Transform* LocalTransform = nullptr;  // own pose, taken at start

  void Start() override;
  void LateUpdate() override;
};

}  // namespace kestrin
