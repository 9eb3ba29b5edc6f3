#pragma once
// Wear after a throw: the condition falls by the plastic's wear and is stored at once.
#include "persistence/EquipmentRecords.h"

namespace kestrin {

class DiscWear {
 public:
  // Wears the disc just thrown and stores it (SaveDisc); true when this throw broke it.
  static bool WearDisc(DiscData& disc, float amount = 0.01f);
};

}  // namespace kestrin
