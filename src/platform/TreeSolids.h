#pragma once
// The terrain's trees as the shapes a camera must not sit in or look through: per tree a trunk
// and a crown, each an upright cylinder fitted to the drawn model's parts (its first sub-mesh
// is the trunk, the rest the crown) and scaled as the instance is drawn.
#include <vector>

#include "platform/Math.h"

namespace kestrin {

class Terrain;

struct TreeSolid {
  size_t Index = 0;  // into the terrain's tree instances
  vec3 Base{0, 0, 0};
  float TrunkRadius = 0, TrunkTop = 0;                  // above Base
  float CrownRadius = 0, CrownBottom = 0, CrownTop = 0;  // above Base

  // Whether `p` lies within `margin` of the trunk or the crown.
  bool Contains(vec3 p, float margin = 0) const;
  bool CrownContains(vec3 p, float margin = 0) const;
  // The part of the segment a..b inside the crown (grown by `margin`), as shares 0..1 of it;
  // false when the segment misses it.
  bool CrownSpan(vec3 a, vec3 b, float margin, float& enter, float& leave) const;
  // Whether the segment a..b passes through the trunk or the crown (grown by `margin`).
  bool Blocks(vec3 a, vec3 b, float margin = 0) const;
};

// The trees whose solids come within `reach` of the segment a..b (seen from above).
std::vector<TreeSolid> TreeSolidsNear(const Terrain& terrain, vec3 a, vec3 b, float reach);

}  // namespace kestrin
