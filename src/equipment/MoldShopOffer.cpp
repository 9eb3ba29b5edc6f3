/*
 * Makes up the new discs of one mold that a player can buy. GetRandomMoldDiscs reads the plastics
 * and leaves the rest to MakeDiscs, which first weighs each plastic by the player's level and then
 * fills one record per disc from the mold, a drawn plastic, a weight and a colour.
 */
#include "equipment/MoldShopOffer.h"

#include "formulas/Utility.h"
#include "persistence/DataAccess.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace kestrin {

std::vector<DiscData> MoldShopOffer::GetRandomMoldDiscs(const MoldData& mold, int quantity, int playerLevel, int seed) {
  return MakeDiscs(mold, DataAccess::GetPlasticTypes(), quantity, playerLevel, seed);
}

std::vector<DiscData> MoldShopOffer::MakeDiscs(const MoldData& mold, std::vector<PlasticTypeData> plastics,
                                               int quantity, int playerLevel, int seed) {
  Random colours(seed);
  std::vector<DiscData> offer;
  for (PlasticTypeData& p : plastics) {
    int d = playerLevel - p.UnlockLevel;
    // Level 10 and unlock level 4 give 6 / 10 = 0.6. A locked plastic gets 0, which no draw can
    // fall below, and a level of 0 or less never reaches the division.
    p.ProShopWeight = (d < 0 || playerLevel <= 0) ? 0.0f : static_cast<float>(d) / static_cast<float>(playerLevel);
  }
  // Tested before the plastics, so an empty offer needs none.
  if (quantity <= 0) return offer;
  if (plastics.empty()) {
    Log::Error("MoldShopOffer.GetRandomMoldDiscs: there are no plastics to make discs of.");
    throw Error("GetRandomMoldDiscs: no plastic types in the database.");
  }
  for (int i = 1; i <= quantity; ++i) {
    DiscData disc;
    disc.DiscId = -1;
    disc.MoldId = mold.MoldId;
    disc.MoldName = mold.MoldName;
    disc.MoldTypeId = mold.MoldTypeId;
    disc.MoldType = mold.MoldType;
    disc.Speed = mold.Speed;
    disc.Glide = mold.Glide;
    disc.Turn = mold.Turn;
    disc.Fade = mold.Fade;
    disc.BaseValue = mold.BaseValue;
    disc.ManufacturerId = mold.ManufacturerId;
    disc.ManufacturerName = mold.ManufacturerName;
    disc.Description = mold.MoldDescription;

    // The plastic comes from the shared generator on purpose: only weights and colours are
    // tied to the shop's seed.
    float r = Random::Shared().NextFloat();
    // The last plastic whose weight exceeds r wins, which relies on the unlock order. With weights
    // 0.9, 0.6 and 0.2, r = 0.5 picks the second and r = 0.1 the third; r = 0.95 beats them all
    // and leaves the first.
    const PlasticTypeData* chosen = &plastics.front();
    for (const PlasticTypeData& p : plastics)
      if (p.ProShopWeight > r) chosen = &p;
    disc.PlasticTypeId = chosen->PlasticTypeId;
    disc.PlasticType = chosen->PlasticType;
    disc.PlasticValueModifier = chosen->ValueModifier;
    disc.PlasticStabilityModifier = chosen->StabilityModifier;
    disc.PlasticWearModifier = chosen->WearModifier;
    disc.PlasticDistanceModifier = chosen->DistanceModifier;

    // (seed + 1) * i wraps like the 32-bit arithmetic it has always been.
    int weightSeed = static_cast<int>((static_cast<uint32_t>(seed) + 1u) * static_cast<uint32_t>(i));
    // Seed 12 gives the first three discs the weight seeds 13, 26 and 39.
    disc.Weight = Utility::GetRandomDiscWeight(mold.MoldTypeId, weightSeed);
    // One colour draw per disc, in order: a larger offer from the same seed begins with the same
    // colours.
    float hue = static_cast<float>(colours.NextDouble() * 360.0);
    disc.BaseColor = vec4(Utility::HsvToRgb(hue, 1, 1), 1);
    disc.Condition = 1;
    disc.Favorite = false;
    offer.push_back(disc);
  }
  return offer;
}

}  // namespace kestrin
