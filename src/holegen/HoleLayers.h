#pragma once
// The collider layers of a built hole. The terrain has a layer of its own, so what must stand on
// the ground itself (the camera's floor, a disc settling at rest) never takes a tree's crown, a
// basket or a tee pad for it.
#include "platform/Physics.h"

namespace kestrin::HoleLayers {

inline constexpr int Terrain = 8;
inline constexpr LayerMask TerrainMask = Layers::Of(Terrain);

}  // namespace kestrin::HoleLayers
