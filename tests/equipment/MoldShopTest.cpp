// The mold list and each mold's offer: which molds, how many discs, in what order and plastic.
#include "EquipmentFixture.h"
#include "equipment/MoldsManager.h"
#include "formulas/Utility.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"

#include <set>

namespace kestrin::testing {
namespace {

class MoldShopTest : public EquipmentFixture {
 protected:
  MoldsUI& List() { return *screens.ProShopMoldsUI; }
  // GetOffer takes experience points, not a level, so the tests convert the level they mean.
  static int XPAt(int level) { return Utility::LevelToXP(level); }
};

TEST_F(MoldShopTest, TheListHoldsTheMoldsOfTheLevelFastestFirst) {
  struct Case {
    int level;
    size_t molds;
  };
  for (const Case& c : {Case{1, 4}, Case{25, 34}}) {
    SCOPED_TRACE(c.level);
    List().ShowUnlocked(c.level);
    ASSERT_EQ(List().Molds.size(), c.molds);
    ASSERT_EQ(List().MoldControls.size(), c.molds);
    for (size_t i = 0; i < c.molds; ++i) {
      EXPECT_LE(List().Molds[i].UnlockLevel, c.level);
      // Cards and molds run in parallel: card i has to show mold i, or a tap would open another
      // mold's offer.
      EXPECT_EQ(List().MoldControls[i]->Mold.MoldId, List().Molds[i].MoldId);
      EXPECT_EQ(List().MoldControls[i]->MoldNameText->Value, List().Molds[i].MoldName);
      if (i > 0) {
        const MoldData &a = List().Molds[i - 1], &b = List().Molds[i];
        // Falling speed, and within one speed falling names. The comparison is strict, so a mold
        // listed twice in a row fails too.
        EXPECT_TRUE(a.Speed > b.Speed || (a.Speed == b.Speed && a.MoldName > b.MoldName)) << a.MoldName << b.MoldName;
      }
    }
  }
  List().ShowUnlocked(1);
  std::set<std::string> names;
  for (const MoldData& m : List().Molds) names.insert(m.MoldName);
  EXPECT_EQ(names, (std::set<std::string>{"Ricochet", "Fling", "Crash", "Hustler"}));
  List().ShowUnlocked(25);
  auto at = [&](const char* name) {
    for (size_t i = 0; i < List().Molds.size(); ++i)
      if (List().Molds[i].MoldName == name) return static_cast<int>(i);
    return -1;
  };
  EXPECT_LT(at("Wing"), at("Vapor")) << "speed 15 drivers in reverse alphabetical order";
}

TEST_F(MoldShopTest, OfferSizesFollowTheLeadOverTheUnlockLevel) {
  struct Case {
    const char* mold;
    int level;
    size_t discs;
  };
  // The size is level - unlock level + 2, held between 0 and 40. Ricochet unlocks at 1, so level
  // 25 gives 26; Vapor unlocks at 25, so level 25 gives 2 and level 23 gives 0. Crash at level 60
  // would come to 61 and stops at 40.
  const Case cases[] = {{"Ricochet", 1, 2}, {"Crash", 1, 2},     {"Vapor", 25, 2},  {"Ricochet", 25, 26},
                        {"Fling", 38, 39},  {"Hustler", 39, 40}, {"Crash", 60, 40}, {"Vapor", 23, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mold) + " at level " + std::to_string(c.level));
    MoldData mold = DataAccess::GetMolds(c.mold).at(0);
    std::vector<DiscData> offer = MoldsManager::GetOffer(mold, XPAt(c.level));
    EXPECT_EQ(offer.size(), c.discs);
    for (const DiscData& d : offer) {
      EXPECT_EQ(d.MoldId, mold.MoldId);
      EXPECT_EQ(d.DiscId, -1);
    }
  }
}

TEST_F(MoldShopTest, ALevelOnePlayerIsOfferedOnlyBasePlastic) {
  for (const char* name : {"Ricochet", "Fling", "Crash", "Hustler"})
    for (const DiscData& d : MoldsManager::GetOffer(DataAccess::GetMolds(name).at(0), XPAt(1)))
      EXPECT_EQ(d.PlasticType, "Base") << name;
  // Below level 8 never Mid: many draws at level 7.
  MoldData mold = DataAccess::GetMolds("Crash").at(0);
  // Crash unlocks at level 1, so each round offers 7 - 1 + 2 = 8 discs, 160 in all. The seed is
  // the same each time, but the plastic comes from the shared generator, so every round draws
  // anew.
  for (int round = 0; round < 20; ++round)
    for (const DiscData& d : MoldsManager::GetOffer(mold, XPAt(7))) EXPECT_EQ(d.PlasticType, "Base");
}

TEST_F(MoldShopTest, TheSameExperienceOffersTheSameWeightsAndColoursUntilTenMorePoints) {
  MoldData mold = DataAccess::GetMolds("Ricochet").at(0);
  const int xp = XPAt(10) + 2;  // 530: the seed (xp / 10) stays 53 up to 539
  // Leaves the plastic out, because it does not follow from the experience and may differ between
  // two equal calls.
  auto looks = [&](int points) {
    std::vector<std::pair<float, vec4>> out;
    for (const DiscData& d : MoldsManager::GetOffer(mold, points)) out.emplace_back(d.Weight, d.BaseColor);
    return out;
  };
  const auto first = looks(xp);
  EXPECT_EQ(looks(xp), first);
  EXPECT_EQ(looks(xp + 9), first);
  // 540 / 10 is 54, the next seed, whereas 539 / 10 still cuts down to 53.
  EXPECT_NE(looks(xp + 10), first);
}

TEST_F(MoldShopTest, ChoosingAMoldCardOpensItsOffer) {
  Open(screens.ProShopMoldsPanel);
  player.XP = XPAt(3);
  List().ShowUnlocked(player.Level());
  std::vector<std::string> opened;
  // The handler stands in for the game's own reaction to a choice: it switches panels and fills
  // the disc row. Opening the shop panel only hides the list, so the tapped card can still be read
  // afterwards.
  List().OnSelectMold.Add([&](const MoldData& m) {
    opened.push_back(m.MoldName);
    Open(screens.ProShopPanel);
    screens.ProShopDiscsUI->ShowOffer(MoldsManager::GetOffer(m, player.XP));
  });
  MoldControl* card = List().MoldControls[1].Get();
  ASSERT_TRUE(Ui::Tap(card->Object().GetComponent<UiElement>()->ScreenRect().Center()));
  ASSERT_EQ(opened, std::vector<std::string>{card->Mold.MoldName});
  // The size rule again at level 3: a mold unlocked at level 1 offers 3 - 1 + 2 = 4 discs.
  EXPECT_EQ(screens.ProShopDiscsUI->Discs.size(), static_cast<size_t>(3 - card->Mold.UnlockLevel + 2));
  EXPECT_TRUE(screens.ProShopDiscsUI->Buyable);
  EXPECT_TRUE(card->FlightPathImage->Image);
}

}  // namespace
}  // namespace kestrin::testing
