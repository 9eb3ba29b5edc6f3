/*
 * Applies wear to a disc, saves it and reports the moment it breaks.
 */
#include "equipment/DiscWear.h"

#include "formulas/Utility.h"
#include "persistence/DataAccess.h"

namespace kestrin {

bool DiscWear::WearDisc(DiscData& disc, float amount) {
  float before = disc.Condition;
  disc.Condition = Utility::WornCondition(before, disc.PlasticWearModifier, amount);
  DataAccess::SaveDisc(disc);
  // False for a disc that was already at 0 before the throw.
  return before != 0.0f && disc.Condition == 0.0f;
}

}  // namespace kestrin
