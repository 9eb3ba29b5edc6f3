#pragma once
// The shop's questions about molds, and the offer of one mold: how many discs, from which
// seed. The offer grows with the player's lead over the mold's unlock level (2 at the unlock
// level, one more per level, at most 40) and keeps its weights and colours until the player
// gains another 10 experience points.
#include <vector>

#include "core/Singleton.h"
#include "persistence/EquipmentRecords.h"

namespace kestrin {

class MoldsManager : public Singleton<MoldsManager> {
 public:
  static constexpr int MaxOffer = 40;

  std::vector<MoldData> GetMolds();
  std::vector<MoldData> GetUnlockedMolds(int level);

  // min(level - unlock level + 2, 40); 0 or less means nothing is offered.
  static int OfferQuantity(int level, int unlockLevel);
  static int OfferSeed(int xp);
  // The discs of `mold` on sale to a player with `xp` experience points.
  static std::vector<DiscData> GetOffer(const MoldData& mold, int xp);
};

}  // namespace kestrin
