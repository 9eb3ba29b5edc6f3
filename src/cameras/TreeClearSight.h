#pragma once
// See-through for the terrain's trees, which are drawn from the terrain and carry no collider
// the ClearSight ray could hit: every frame, after the camera has moved, each tree whose trunk
// or crown stands between the camera and what it looks at (or around the camera itself) is
// drawn at AutoTransparent's 30 % and, once out of the way, fades back in at the same 7 per
// second. A subject closer than Reach (the throw setup's view hangs one unit behind the
// thrower's head) stands for the view ahead: the trees along the forward axis up to Reach.
#include <unordered_map>

#include "platform/Component.h"
#include "platform/Handle.h"

namespace kestrin {

class PresetCamera;
class Terrain;

class TreeClearSight : public Component {
 public:
  PresetCamera* Camera = nullptr;
  Handle<kestrin::Terrain> Trees;  // none: the hole's terrain, once there is one
  float Margin = 0.3f;  // the near plane and a little more
  float Reach = 10;

  void LateUpdate() override;
  // The trees faded now (their instance indices) and their opacity.
  const std::unordered_map<size_t, float>& Faded() const { return faded; }

 private:
  kestrin::Terrain* TreeTerrain();
  std::unordered_map<size_t, float> faded;
  uint64_t treesVersion = 0;
  const kestrin::Terrain* fadedOn = nullptr;
};

}  // namespace kestrin
