// A stored round in progress is played as it was stored, whatever the menu is paged or switched
// to meanwhile; price buttons and coin read-outs follow the coins wherever they are spent.
#include "menus/PlayMenuFixture.h"
#include "menus/PlayerPanels.h"
#include "platform/World.h"

namespace kestrin::testing {
namespace {

class PlayMenuRoundGuardTest : public PlayMenuFixture {
 protected:
  // A stored practice round of course 0 with `holes` finished holes of par.
  int StoreRound(int holes, int tee, int basket) {
    RoundData round;
    round.RoundId = DataAccess::GetNextRoundId();
    round.CourseId = 0;
    round.RoundStatus = 0;
    round.CurrentTeeLength = tee;
    round.CurrentBasketLength = basket;
    DataAccess::InsertRound(round);
    for (int i = 1; i <= holes; ++i) {
      HoleResult r;
      r.HoleResultId = DataAccess::GetNextHoleResultId();
      r.RoundId = round.RoundId;
      r.HoleNumber = i;
      r.Throws = 3;
      DataAccess::InsertHoleResult(r);
    }
    return round.RoundId;
  }
  // Continues the round and reports the hole and lengths handed to the hole session.
  struct Advanced {
    bool raised = false;
    int seed = -1, tee = -1, basket = -1, roundId = -1;
    ThrowMode mode = ThrowMode::QuickPlay;
  };
  Advanced ContinueAndAdvance() {
    Advanced a;
    const EventToken token = menu->OnAdvanceToHole.Add([&] {
      a.raised = true;
      a.seed = HoleEngine::Instance()->CurrentHole.HoleSeed;
      a.tee = rounds->CurrentRound.CurrentTeeLength;
      a.basket = rounds->CurrentRound.CurrentBasketLength;
      a.roundId = rounds->CurrentRound.RoundId;
      a.mode = rounds->CurrentThrowMode;
    });
    menu->ContinueCurrentRound();
    FinishPreview(400);
    menu->OnAdvanceToHole.Remove(token);
    return a;
  }
};

TEST_F(PlayMenuRoundGuardTest, PagingOrSwitchingModesLeavesABlueRoundAsStored) {
  const int id = StoreRound(3, /*tee=*/2, /*basket=*/2);
  menu->OpenPlayMenu();
  FinishPreview();
  ASSERT_EQ(rounds->CurrentThrowMode, ThrowMode::PracticeRound);
  const int index = menu->CurrentCourseIndex;
  menu->NextCourse();
  menu->NextCourse();
  menu->PreviousCourse();
  FinishPreview();
  EXPECT_EQ(menu->CurrentCourseIndex, index);
  EXPECT_EQ(rounds->CurrentRound.CourseId, 0);
  EXPECT_EQ(rounds->CurrentRound.CurrentTeeLength, 2);
  EXPECT_EQ(rounds->CurrentRound.CurrentBasketLength, 2);
  EXPECT_EQ(TextOf("PlayMenu/CurrentCourseTeeValueText"), "Blue");
  // To quick play and back again.
  menu->CycleThrowMode();
  FinishPreview();
  menu->CycleThrowMode();
  FinishPreview();
  EXPECT_EQ(rounds->CurrentRound.CurrentTeeLength, 2);
  EXPECT_EQ(rounds->CurrentRound.CurrentBasketLength, 2);

  const Advanced a = ContinueAndAdvance();
  ASSERT_TRUE(a.raised);
  EXPECT_EQ(a.roundId, id);
  EXPECT_EQ(a.tee, 2);
  EXPECT_EQ(a.basket, 2);
  EXPECT_EQ(a.seed, DataAccess::GetCourse(0).Holes[3].HoleSeed) << "the round's fourth hole";
}

TEST_F(PlayMenuRoundGuardTest, ContinueAfterSwitchingToQuickPlayPlaysTheRoundsNextHole) {
  const int id = StoreRound(5, /*tee=*/1, /*basket=*/1);
  menu->OpenPlayMenu();
  FinishPreview();
  menu->CycleThrowMode();
  FinishPreview();
  ASSERT_EQ(rounds->CurrentThrowMode, ThrowMode::QuickPlay);
  menu->SelectTee(0);  // a quick-play choice is no change to the round
  FinishPreview();

  const Advanced a = ContinueAndAdvance();
  ASSERT_TRUE(a.raised);
  EXPECT_EQ(a.mode, ThrowMode::PracticeRound);
  EXPECT_EQ(a.roundId, id);
  EXPECT_EQ(a.tee, 1);
  EXPECT_EQ(a.seed, DataAccess::GetCourse(0).Holes[5].HoleSeed) << "the round's sixth hole";
  EXPECT_EQ(DataAccess::GetRoundInProgress().RoundId, id);
}

TEST_F(PlayMenuRoundGuardTest, TheCourseBuyButtonFollowsCoinsSpentInTheShop) {
  SetMoney(30);
  PracticeOn(1);
  Frames(1);
  ASSERT_FALSE(menu->CurrentCourse->Open);
  auto* buy = Widget<UiButton>("PlayMenu/CourseControlPurchaseButton");
  ASSERT_TRUE(buy->IsInteractable());
  // Discs bought for 21 coins leave 9 against the course's 20.
  ASSERT_TRUE(PlayMenuManager::Wallet().Spend(21, [](const PlayerData& p) { DataAccess::SavePlayerData(p); }));
  ASSERT_EQ(PlayerManager::Instance()->CurrentPlayer.Money, 9);
  EXPECT_FALSE(buy->IsInteractable());
  EXPECT_FALSE(buy->Press());
  EXPECT_FALSE(Widget("PlayMenu/CoursePurchaseConfirmationPanel")->Visible());
  // Coins won back make it usable again.
  PlayerManager::Instance()->GainCoins(11);
  EXPECT_TRUE(buy->IsInteractable());
}

TEST_F(PlayMenuRoundGuardTest, TheBagAndShopHeadersShowThePlayersCoins) {
  SetMoney(123);
  menu->OpenPlayMenu();
  Frames(1);
  auto* panels = World::Get().FindObjectOfType<PlayerPanels>(true);
  ASSERT_NE(panels, nullptr);
  panels->OpenMyDiscs();
  EXPECT_EQ(TextOf("MyDiscsPanel/CoinsText"), "123");
  panels->CloseMyDiscs();
  panels->OpenProShopMolds();
  EXPECT_EQ(TextOf("ProShopMoldsPanel/CoinsText"), "123");
  ASSERT_TRUE(PlayMenuManager::Wallet().Spend(23, [](const PlayerData& p) { DataAccess::SavePlayerData(p); }));
  EXPECT_EQ(TextOf("ProShopMoldsPanel/CoinsText"), "100");
  EXPECT_EQ(TextOf("ProShopPanel/CoinsText"), "100");
}

}  // namespace
}  // namespace kestrin::testing
