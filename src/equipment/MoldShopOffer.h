#pragma once
// The mold shop's offer: the discs of one mold the player may buy. Weights and colours repeat
// for a seed, plastics do not.
#include <vector>

#include "persistence/Records.h"

namespace kestrin {

class MoldShopOffer {
 public:
  MoldShopOffer() = delete;

  // `quantity` new discs (DiscId -1) of `mold` in the database's plastics.
  static std::vector<DiscData> GetRandomMoldDiscs(const MoldData& mold, int quantity, int playerLevel, int seed);
  // The same from a given plastics list (in unlock order); their shop weights are set here.
  static std::vector<DiscData> MakeDiscs(const MoldData& mold, std::vector<PlasticTypeData> plastics, int quantity,
                                         int playerLevel, int seed);
};

}  // namespace kestrin
