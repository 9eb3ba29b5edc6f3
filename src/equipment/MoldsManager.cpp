/*
 * Fetches molds from the database and derives an offer from experience points alone: GetOffer
 * turns them into a level, which sets the size and the plastics' chances, and into a seed.
 */
#include "equipment/MoldsManager.h"

#include <algorithm>

#include "equipment/MoldShopOffer.h"
#include "formulas/Utility.h"
#include "persistence/DataAccess.h"

namespace kestrin {

std::vector<MoldData> MoldsManager::GetMolds() { return DataAccess::GetMolds(""); }

std::vector<MoldData> MoldsManager::GetUnlockedMolds(int level) { return DataAccess::GetUnlockedMolds("", level); }

int MoldsManager::OfferQuantity(int level, int unlockLevel) { return std::min(level - unlockLevel + 2, MaxOffer); }

// Integer division: 120 to 129 points all give seed 12.
int MoldsManager::OfferSeed(int xp) { return xp / 10; }

std::vector<DiscData> MoldsManager::GetOffer(const MoldData& mold, int xp) {
  const int level = Utility::XPToLevel(xp);
  return MoldShopOffer::GetRandomMoldDiscs(mold, OfferQuantity(level, mold.UnlockLevel), level, OfferSeed(xp));
}

}  // namespace kestrin
