#pragma once
// The scorecard's widgets: a title row with the course and the length marks, three rows of 18
// cells (hole, par, throws), the totals and a tip line. Used on the loading screen, over the
// hole, on the round results and in the play menu.
#include <string>

#include "platform/Math.h"

namespace kestrin {

class ScorecardControl;
class SceneObject;
class World;

// A card of 1120 x 300 reference pixels centred at `anchor` of `parent`, moved by `offset`.
ScorecardControl* BuildScorecard(World& world, SceneObject* parent, const std::string& name, vec2 anchor,
                                 vec2 offset = {0, 0});

}  // namespace kestrin
