/*
 * Checks how the shop's random discs are made from a mold, a count, a player level and a seed.
 * Weights and colours follow from the seed alone, while the plastic is drawn from the shared
 * generator, so tests that compare plastics reseed that generator first.
 */
#include <gtest/gtest.h>

#include <set>

#include "equipment/MoldShopOffer.h"
#include "formulas/Utility.h"
#include "persistence/DatabaseFixture.h"
#include "platform/Random.h"

namespace kestrin::testing {
namespace {

class MoldShopOfferTest : public StartedDatabaseFixture {};

TEST_F(MoldShopOfferTest, ShopOffersRepeatWeightsAndColoursForASeed) {
  MoldData hustler = Mold("Hustler");  // midrange
  auto a = MoldShopOffer::GetRandomMoldDiscs(hustler, 12, 30, 77);
  auto b = MoldShopOffer::GetRandomMoldDiscs(hustler, 12, 30, 77);
  ASSERT_EQ(a.size(), 12u);
  ASSERT_EQ(b.size(), 12u);
  std::set<int> plastics;
  for (size_t i = 0; i < a.size(); ++i) {
    // Only weight and colour are compared here: the second call finds the shared generator further
    // on, so its plastics may differ.
    EXPECT_EQ(a[i].Weight, b[i].Weight);
    EXPECT_EQ(a[i].BaseColor, b[i].BaseColor);
    // An offered disc is not stored yet, so it carries -1 instead of a database id.
    EXPECT_EQ(a[i].DiscId, -1);
    EXPECT_EQ(a[i].Condition, 1.0f);
    EXPECT_EQ(a[i].BaseColor.a, 1.0f);
    EXPECT_GE(a[i].Weight, 165.0f);
    EXPECT_LE(a[i].Weight, 177.0f);
    EXPECT_EQ(a[i].Description, hustler.MoldDescription);
    // Each disc gets its own weight seed, (seed + 1) * (i + 1): with seed 77 the first uses 78,
    // the second 156.
    EXPECT_EQ(a[i].Weight, Utility::GetRandomDiscWeight(1, 78 * static_cast<int>(i + 1)));
    plastics.insert(a[i].PlasticTypeId);
  }
  auto other = MoldShopOffer::GetRandomMoldDiscs(hustler, 12, 30, 78);
  bool differs = false;
  for (size_t i = 0; i < a.size(); ++i) differs |= a[i].BaseColor != other[i].BaseColor;
  EXPECT_TRUE(differs);

  // At level 1 every plastic weighs 0 and the first one stays chosen.
  for (const DiscData& d : MoldShopOffer::GetRandomMoldDiscs(hustler, 20, 1, 5)) EXPECT_EQ(d.PlasticType, "Base");
  EXPECT_TRUE(MoldShopOffer::GetRandomMoldDiscs(hustler, 0, 1, 5).empty());
  EXPECT_TRUE(MoldShopOffer::GetRandomMoldDiscs(hustler, -3, 1, 5).empty());

  // At a high level the draw reaches every plastic.
  std::set<std::string> seen;
  for (const DiscData& d : MoldShopOffer::GetRandomMoldDiscs(hustler, 40, 60, 5)) seen.insert(d.PlasticType);
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(MoldShopOfferTest, AGivenPlasticsListMakesTheSameOfferAsTheDatabase) {
  MoldData hustler = Mold("Hustler");
  const auto plastics = DataAccess::GetPlasticTypes();
  // The plastic draw uses the shared generator, so both offers start from the same state.
  Random::Shared().Reseed(4242);
  auto stored = MoldShopOffer::GetRandomMoldDiscs(hustler, 15, 40, 9);
  Random::Shared().Reseed(4242);
  auto given = MoldShopOffer::MakeDiscs(hustler, plastics, 15, 40, 9);
  ASSERT_EQ(stored.size(), given.size());
  for (size_t i = 0; i < stored.size(); ++i) {
    EXPECT_EQ(stored[i].PlasticTypeId, given[i].PlasticTypeId) << i;
    EXPECT_EQ(stored[i].Weight, given[i].Weight) << i;
    EXPECT_EQ(stored[i].BaseColor, given[i].BaseColor) << i;
  }
  // An empty plastics list is an error only when a disc has to be made from it; a count of 0
  // returns before that matters.
  EXPECT_THROW(MoldShopOffer::MakeDiscs(hustler, {}, 1, 40, 9), Error);
  EXPECT_TRUE(MoldShopOffer::MakeDiscs(hustler, {}, 0, 40, 9).empty());
}

}  // namespace
}  // namespace kestrin::testing
