#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

namespace kestrin {

// The wind arrow: eases into the direction of WindVector.
class WindObject : public Component {
 public:
  vec3 WindVector{0, 0, 1};
  float Speed = 2;

  void Update() override;
};

}  // namespace kestrin
