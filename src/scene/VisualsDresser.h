#pragma once
// Models for the hole's objects that have none: tee pads, the tee sign, baskets and discs (by
// mold type, tinted with the disc colour). Runs every frame, so objects made later (a thrown
// disc) are dressed too.
#include "platform/Component.h"

namespace kestrin {

class World;

class VisualsDresser : public Component {
 public:
  void LateUpdate() override;
  int LateUpdateOrder() const override { return -200; }
  // Dresses what is there now; the number of objects dressed.
  static int DressAll(World& world);
};

// The game scene's share of the visuals: the procedural assets and a dresser for the hole's
// objects.
void AddSceneVisuals(World& world);

}  // namespace kestrin
