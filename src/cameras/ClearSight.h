#pragma once
// See-through: every frame a ray from this object along its forward axis looks for scenery in
// the way; each hit whose object is drawn and carries an AutoTransparent starts or keeps that
// object's fade.
#include "platform/Component.h"

namespace kestrin {

class ClearSight : public Component {
 public:
  float DistanceToPlayer = 20;

  void Update() override;
};

}  // namespace kestrin
