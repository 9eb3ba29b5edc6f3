// The disc row in its three uses: trash, favourites, buying, expanding and what a card shows.
#include <functional>
#include <map>

#include "EquipmentFixture.h"
#include "equipment/FlightPath.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSlider.h"

namespace kestrin::testing {
namespace {

class DiscsUITest : public EquipmentFixture {
 protected:
  // The bag panel is open from the start because Shown asks for activity in the whole hierarchy.
  // Tests of the shop row open ProShopPanel first, which hides this one.
  void SetUp() override {
    EquipmentFixture::SetUp();
    Open(screens.MyDiscsPanel);
  }
  DiscsUI& Bag() { return *screens.MyDiscsUI; }
  DiscsUI& Shop() { return *screens.ProShopDiscsUI; }
  // An empty handle counts as not shown, so the pointer is tested before it is followed.
  static bool Shown(const Handle<SceneObject>& o) { return o && o->ActiveInHierarchy(); }
  template <typename T>
  static bool Shown(const Handle<T>& w) {
    return w && w->Object().ActiveInHierarchy();
  }
  // Gives the position of a disc in the row, which is also the index Card takes, or -1 when the
  // row does not hold it.
  int IndexOfDisc(const DiscsUI& row, int discId) {
    for (size_t i = 0; i < row.Discs.size(); ++i)
      if (row.Discs[i].DiscId == discId) return static_cast<int>(i);
    return -1;
  }
  // Adds the disc's rows in both tables: 2 means it is stored whole, 0 that it is gone from both,
  // and 1 would mean that only one half was deleted.
  int StoredDiscs(int discId) {
    return std::stoi(Scalar("SELECT count(*) FROM Discs WHERE Id = " + std::to_string(discId) + ";")) +
           std::stoi(Scalar("SELECT count(*) FROM PlayerDiscs WHERE DiscId = " + std::to_string(discId) + ";"));
  }
};

TEST_F(DiscsUITest, TheLastDiscOfEachMoldTypeIsRefusedAndKept) {
  Bag().ShowPlayerDiscs();
  ASSERT_EQ(Bag().Discs.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    Bag().ShowPlayerDiscs();
    // A copy, so that the id and name stay readable whatever the confirmation does to the row's
    // list.
    const DiscData disc = Bag().Discs[static_cast<size_t>(i)];
    SCOPED_TRACE(disc.MoldName);
    Bag().Card(i)->Trash();
    ASSERT_TRUE(Shown(Bag().DiscTrashConfirmationPanel));
    Bag().DiscTrashConfirmationForward();
    EXPECT_FALSE(Shown(Bag().DiscTrashConfirmationPanel));
    EXPECT_EQ(Bag().Discs.size(), 4u);
    EXPECT_EQ(StoredDiscs(disc.DiscId), 2);
    // Emptied so that the refusal left by the previous pass cannot satisfy the check. The message
    // waits before it shows, and Wait(0.25) gives it two steps of 0.125.
    flashText->Value.clear();
    Wait(0.25);
    EXPECT_EQ(flashText->Value, DiscsUI::TrashRefusal);
  }
  EXPECT_EQ(DataAccess::GetPlayerDiscCount(), 4);
}

TEST_F(DiscsUITest, TrashTakesTheSelectedCardsDiscNotTheFirst) {
  // Three putters: the one trashed is the one whose card was opened, wherever it sits.
  DiscData second = AddPlayerDisc("Crash");
  DiscData third = AddPlayerDisc("Crash");
  // Both added discs go in turn. The starter putter stays behind, so neither is the last of its
  // type and neither is refused.
  for (int target : {second.DiscId, third.DiscId}) {
    SCOPED_TRACE(target);
    Bag().ShowPlayerDiscs();
    const int index = IndexOfDisc(Bag(), target);
    // Rules out -1 (missing) as well as 0: were the target first in the row, trashing the first
    // disc by mistake would go unnoticed.
    ASSERT_GT(index, 0) << "the disc is not first in the row";
    const int firstId = Bag().Discs[0].DiscId;
    DiscControl* card = Bag().Card(index);
    card->Select();
    ASSERT_TRUE(Shown(card->TrashButton));
    card->TrashButton->Press();
    Bag().DiscTrashConfirmationForward();
    EXPECT_EQ(StoredDiscs(target), 0);
    EXPECT_EQ(IndexOfDisc(Bag(), target), -1);
    // The first disc must keep its row in both tables, which shows that the deletion followed the
    // selected card.
    EXPECT_EQ(StoredDiscs(firstId), 2);
    EXPECT_EQ(LastSound(), "SFX/BlipClick");
  }
  // Four starter discs plus two added, minus the two trashed.
  EXPECT_EQ(DataAccess::GetPlayerDiscCount(), 4);
}

TEST_F(DiscsUITest, OneFavouritePerMoldType) {
  DiscData putter2 = AddPlayerDisc("Crash");
  Bag().ShowPlayerDiscs();
  // The index is looked up at each call, because a disc's place in the row depends on the current
  // sort and contents.
  auto markFavourite = [&](int discId) { Bag().Card(IndexOfDisc(Bag(), discId))->SetFavorite(); };
  // Reads the marks from the database rather than from the row, so a mark that only changed on the
  // card would fail.
  auto favourites = [&] {
    std::map<int, bool> out;
    for (const DiscData& d : DataAccess::GetPlayerDiscs()) out[d.DiscId] = d.Favorite;
    return out;
  };
  const int putter1 = 3, driver = 2;
  struct Step {
    int mark;
    std::map<int, bool> expected;
  };
  // The steps build on one another. Disc 2, the driver, keeps its mark through both putter steps,
  // while the third step moves the putter mark from disc 3 to the added one.
  const Step steps[] = {
      {driver, {{1, false}, {2, true}, {3, false}, {4, false}, {putter2.DiscId, false}}},
      {putter1, {{1, false}, {2, true}, {3, true}, {4, false}, {putter2.DiscId, false}}},
      {putter2.DiscId, {{1, false}, {2, true}, {3, false}, {4, false}, {putter2.DiscId, true}}},
  };
  // The starter discs may come with marks of their own: clear them first.
  for (DiscData d : DataAccess::GetPlayerDiscs()) {
    d.Favorite = false;
    DataAccess::SavePlayerDisc(d);
  }
  // The row was filled before the marks were cleared, so it is filled again to give the cards the
  // stored state.
  Bag().ShowPlayerDiscs();
  for (const Step& step : steps) {
    markFavourite(step.mark);
    EXPECT_EQ(favourites(), step.expected) << "after marking disc " << step.mark;
    DiscControl* marked = Bag().Card(IndexOfDisc(Bag(), step.mark));
    EXPECT_TRUE(Shown(marked->FavoriteImageSmall));
  }
}

TEST_F(DiscsUITest, BuyingTakesExactlyTheValueAndLeavesTheOffer) {
  MoldData mold = DataAccess::GetMolds("Fling").at(0);
  Open(screens.ProShopPanel);
  Shop().ShowOffer(MoldShopOffer::GetRandomMoldDiscs(mold, 3, 1, 7));
  ASSERT_EQ(Shop().Discs.size(), 3u);
  // Read before the purchase, since the disc leaves the offer and index 1 then means another one.
  // The card's disc is copied below for the same reason.
  const int value = Shop().Discs[1].Value();
  // Four coins more than the price, so the remainder of 4 shows that exactly the value was taken,
  // neither the whole purse nor nothing.
  SetCoins(value + 4);
  DiscControl* card = Shop().Card(1);
  const DiscData wanted = card->CurrentDisc;
  card->Select();
  EXPECT_FALSE(Shown(card->PurchaseScreen));
  ASSERT_TRUE(card->PurchaseButton->Press());
  ASSERT_TRUE(Shown(Shop().DiscPurchaseConfirmationPanel));
  Shop().DiscPurchaseConfirmationForward();

  EXPECT_EQ(player.Money, 4);
  // The purse is checked twice, in the record the wallet points to and in the stored one, as the
  // purchase has to change both.
  EXPECT_EQ(DataAccess::GetPlayerData().Money, 4);
  // One entry holding the price: the wallet's Paid callback ran once for the purchase.
  EXPECT_EQ(paid, std::vector<int>{value});
  EXPECT_EQ(LastSound(), "SFX/ChaChing");
  EXPECT_EQ(Shop().Discs.size(), 2u);
  std::vector<DiscData> owned = DataAccess::GetPlayerDiscs();
  ASSERT_EQ(owned.size(), 5u);
  // The four starter discs come first in the list, so the bought one is expected at its end.
  EXPECT_EQ(owned.back().MoldName, "Fling");
  EXPECT_EQ(owned.back().Weight, wanted.Weight);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(owned.back().BaseColor[i], wanted.BaseColor[i], 1e-6f);
}

TEST_F(DiscsUITest, AnUnaffordableDiscIsCoveredAndRefused) {
  MoldData mold = DataAccess::GetMolds("Fling").at(0);
  Open(screens.ProShopPanel);
  Shop().ShowOffer(MoldShopOffer::GetRandomMoldDiscs(mold, 2, 1, 7));
  // One coin short of the price, the closest amount that must still be refused.
  SetCoins(Shop().Discs[0].Value() - 1);
  DiscControl* card = Shop().Card(0);
  card->Select();
  EXPECT_TRUE(Shown(card->PurchaseScreen));
  // The cover lets the tap through to the button, which refuses it.
  ASSERT_TRUE(Ui::Tap(card->PurchaseButton->ScreenRect().Center()));
  EXPECT_EQ(LastSound(), "SFX/BlipClick");
  EXPECT_FALSE(Shown(Shop().DiscPurchaseConfirmationPanel));
  // Coins gone while the dialog was open: still nothing bought.
  SetCoins(Shop().Discs[0].Value());
  // With exactly the price in the purse the dialog opens, so the limit includes the price itself:
  // value - 1 is refused, value is accepted.
  card->Purchase();
  ASSERT_TRUE(Shown(Shop().DiscPurchaseConfirmationPanel));
  SetCoins(0);
  Shop().DiscPurchaseConfirmationForward();
  EXPECT_EQ(DataAccess::GetPlayerDiscCount(), 4);
  EXPECT_EQ(Shop().Discs.size(), 2u);
  EXPECT_TRUE(paid.empty());
}

TEST_F(DiscsUITest, ExpandingShowsOnlyTheRowsActionsAndOneCardAtATime) {
  struct Use {
    const char* name;
    std::function<void()> show;
    DiscsUI* row;
    Handle<SceneObject> panel;
    // Which of the four action buttons an expanded card has to show in this use; the others must
    // stay hidden.
    bool buy, trash, equip, favourite;
  };
  MoldData mold = DataAccess::GetMolds("Fling").at(0);
  // The shop's row appears twice, since the same DiscsUI serves an offer (ShowOffer) and the bag
  // at a hole (ShowBag). The second use also checks that the buy button of the first is gone.
  const std::vector<Use> uses = {
      {"bag", [&] { Bag().ShowPlayerDiscs(); }, &Bag(), screens.MyDiscsPanel, false, true, false, true},
      {"shop", [&] { Shop().ShowOffer(MoldShopOffer::GetRandomMoldDiscs(mold, 4, 1, 7)); }, &Shop(),
       screens.ProShopPanel, true, false, false, false},
      {"hole bag", [&] { Shop().ShowBag(DataAccess::GetPlayerDiscs()); }, &Shop(), screens.ProShopPanel, false, false,
       true, false},
  };
  for (const Use& use : uses) {
    SCOPED_TRACE(use.name);
    // The panel has to be active before the checks: under a hidden parent nothing counts as shown,
    // and the tap needs a visible card.
    Open(use.panel);
    use.show();
    DiscControl* first = use.row->Card(0);
    DiscControl* second = use.row->Card(1);
    EXPECT_EQ(first->Height(), DiscControl::CollapsedHeight);
    EXPECT_TRUE(Shown(first->ExpandArrow));
    ASSERT_TRUE(Ui::Tap(first->Object().GetComponent<UiElement>()->ScreenRect().Center()));
    EXPECT_TRUE(first->Selected);
    EXPECT_EQ(first->Height(), DiscControl::ExpandedHeight);
    EXPECT_TRUE(Shown(first->CollapseArrow));
    EXPECT_TRUE(Shown(first->DescriptionPanel));
    EXPECT_EQ(Shown(first->PurchaseButton), use.buy);
    EXPECT_EQ(Shown(first->TrashButton), use.trash);
    EXPECT_EQ(Shown(first->EquipButton), use.equip);
    EXPECT_EQ(Shown(first->FavoriteButton), use.favourite);
    EXPECT_TRUE(Shown(first->FlightPathImageLarge));
    second->ToggleSelect();
    EXPECT_FALSE(first->Selected);
    EXPECT_EQ(first->Height(), DiscControl::CollapsedHeight);
    // Opening the second card closes the first through the row, which keeps a single selected
    // index.
    EXPECT_EQ(use.row->SelectedDiscIndex, 1);
    // A second toggle closes the card again, so the row can also have no card open.
    second->ToggleSelect();
    EXPECT_FALSE(second->Selected);
    EXPECT_FALSE(Shown(second->DetailsPanel));
  }
}

TEST_F(DiscsUITest, EquipHandsTheSelectedDiscToTheHole) {
  Open(screens.ProShopPanel);
  Shop().ShowBag(DataAccess::GetPlayerDiscs());
  std::vector<int> equipped;
  Shop().OnEquip.Add([&](const DiscData& d) { equipped.push_back(d.DiscId); });
  // Taken from the third place, so handing over the first disc by mistake would show.
  const int wanted = Shop().Discs[2].DiscId;
  Shop().Card(2)->Select();
  ASSERT_TRUE(Shop().Card(2)->EquipButton->Press());
  EXPECT_EQ(equipped, std::vector<int>{wanted});
}

TEST_F(DiscsUITest, ACardShowsItsDiscAndItsWear) {
  // Only the case at exactly 0 expects the warning; 0.05 already has none, though both use colour
  // 0. The cases 0.05 and 0.1 lie on either side of the first colour change, and 0.83 shares the
  // last colour with 1.
  struct Case {
    float condition;
    int colour;  // index into ConditionColors
    bool warning;
  };
  // Compared in double precision: 0.1f is a little above 0.1.
  const Case cases[] = {{0, 0, true},     {0.05f, 0, false}, {0.1f, 1, false}, {0.11f, 1, false},
                        {0.5f, 3, false}, {0.83f, 5, false}, {1, 5, false}};
  DiscData disc = DataAccess::GetPlayerDiscs()[0];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    disc.Condition = c.condition;
    Bag().Init();
    // The row is filled by hand, so each condition reaches the card through Refresh without being
    // stored.
    Bag().Discs = {disc};
    Bag().Refresh();
    DiscControl* card = Bag().Card(0);
    EXPECT_EQ(card->ConditionSlider->FillColor, card->ConditionColors[static_cast<size_t>(c.colour)]);
    EXPECT_FLOAT_EQ(card->ConditionSlider->Value(), c.condition);
    EXPECT_EQ(Shown(card->WarningSign), c.warning);
  }
  DiscControl* card = Bag().Card(0);
  EXPECT_EQ(card->MoldNameText->Value, disc.MoldName);
  // The weight is cut to whole grams, not rounded: 170.9 would read "170g".
  EXPECT_EQ(card->WeightText->Value, std::to_string(static_cast<int>(disc.Weight)) + "g");
  EXPECT_EQ(card->ValueText->Value, std::to_string(disc.Value()));
  // The disc's colour arrives as a tint on the widget, while the path image further down is the
  // one FlightPath::Image gives for the disc, whatever its colour.
  EXPECT_EQ(card->ProfileImage->Color, disc.BaseColor);
  EXPECT_EQ(card->FlightPathImage->Image, FlightPath::Image(World::Get(), disc));
  // An unloaded card falls back to placeholders and lets go of its path image, so nothing of the
  // previous disc stays visible.
  card->UnloadDisc();
  EXPECT_EQ(card->WeightText->Value, "---g");
  EXPECT_EQ(card->ValueText->Value, "-");
  EXPECT_FALSE(card->FlightPathImage->Image);
}

TEST_F(DiscsUITest, CyclingTheSortFourTimesComesBackToSpeed) {
  Bag().ShowPlayerDiscs();
  // The order in which the button steps through the sorts; the fourth press wraps round to Speed.
  const DiscSort expected[] = {DiscSort::Weight, DiscSort::Color, DiscSort::Value, DiscSort::Speed};
  for (DiscSort sort : expected) {
    ASSERT_TRUE(screens.MyDiscsSortButton->Press());
    EXPECT_EQ(Bag().CurrentSort, sort);
    EXPECT_EQ(Bag().SortText->Value, std::string("Sort: ") + DiscsUI::SortName(sort));
    // Each new sort must leave one card per disc, not add new cards to the old ones.
    EXPECT_EQ(Bag().DiscControls.size(), 4u);
  }
}

}  // namespace
}  // namespace kestrin::testing
