// Course, biome, blue tee and blue basket purchases with their prices and buttons.
#include "EquipmentFixture.h"
#include "equipment/CourseManager.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiImage.h"

namespace kestrin::testing {
namespace {

// The fixture supplies the player, the purse and the stored data. Purchases go through
// CourseManager, and the tests read the outcome back through DataAccess.
class CourseUnlockTest : public EquipmentFixture {
 protected:
  // Returns a copy read at the time of the call. A Course taken before a purchase keeps its old
  // flags, so a test has to call this again to see what changed.
  Course CourseNumber(int id) { return DataAccess::GetCourse(id); }
  // Looks the biome up in freshly read data; an id that isn't in the list counts as closed.
  bool BiomeOpen(int biomeTypeId) {
    for (const BiomeData& b : DataAccess::GetBiomes())
      if (b.BiomeTypeId == biomeTypeId) return b.Open;
    return false;
  }
  CourseManager& Courses() { return *CourseManager::Instance(); }
};

TEST_F(CourseUnlockTest, ThePriceTable) {
  struct Case {
    int course, price, blue;
  };
  // The course price rises by 10 for each course up to course 4 and stays at 50 after that, for
  // example 10 x (2 + 1) = 30 for course 2. Blue tees and blue baskets each cost 5 more than the
  // course, so 35 there.
  const Case cases[] = {{0, 10, 15}, {1, 20, 25}, {2, 30, 35}, {3, 40, 45}, {4, 50, 55}, {5, 50, 55}, {6, 50, 55}};
  for (const Case& c : cases) {
    Course course = CourseNumber(c.course);
    EXPECT_EQ(CourseManager::BlueTeePrice(course), c.blue) << c.course;
    EXPECT_EQ(CourseManager::BlueBasketPrice(course), c.blue) << c.course;
    EXPECT_EQ(CourseManager::CoursePrice(course), c.price) << c.course;
  }
}

TEST_F(CourseUnlockTest, TwentyCoinsBuyCourseOneAndNineteenLeaveTheButtonDisabled) {
  auto* canvas = World::Get().CreateObject("Canvas")->AddComponent<UiCanvas>();
  auto* button = World::Get()
                     .CreateObject("CourseControlPurchaseButton", &canvas->Object().GetTransform())
                     ->AddComponent<UiButton>();
  // Gives the button an area on the screen, since the tap below aims at the centre of its
  // rectangle.
  button->Place({0.5f, 0.5f}, {200, 80});
  auto* price =
      World::Get().CreateObject("CoursePurchaseButtonText", &button->Object().GetTransform())->AddComponent<UiText>();
  auto* coin = World::Get()
                   .CreateObject("CoursePurchaseButtonCoinImage", &button->Object().GetTransform())
                   ->AddComponent<UiImage>();
  const Course course = CourseNumber(1);
  button->OnClick.Add([&] { Courses().BuyCourse(course, purse); });

  struct Case {
    int coins;
    bool usable, bought;
    int left;
  };
  // The order matters: both rounds use the same course, and the second one buys it. With 19 coins
  // first, course 1 is still closed when the failed attempt is checked.
  for (const Case& c : {Case{19, false, false, 19}, Case{20, true, true, 0}}) {
    SCOPED_TRACE(c.coins);
    SetCoins(c.coins);
    // Bound again after each change of coins, as the button's state and the coin's colour follow
    // from the price and the money passed here.
    Courses().BindPurchaseButton(*button, price, coin, CourseManager::CoursePrice(course), player.Money);
    EXPECT_EQ(price->Value, "20");
    EXPECT_EQ(coin->Color, c.usable ? Courses().CoinColor : Courses().CoinDisabledColor);
    EXPECT_EQ(button->IsInteractable(), c.usable);
    Ui::Tap(button->ScreenRect().Center());
    EXPECT_EQ(CourseNumber(1).Open, c.bought);
    // The purchase has to reach both the player object in memory and the stored player data.
    EXPECT_EQ(player.Money, c.left);
    EXPECT_EQ(DataAccess::GetPlayerData().Money, c.left);
  }
}

TEST_F(CourseUnlockTest, BuyingCourseFourOpensPines) {
  const Course course = CourseNumber(4);
  // Guards the starting point: if Pines were open already, the check after the purchase would
  // prove nothing.
  ASSERT_EQ(course.CourseName, "Pine Forest DGC");
  ASSERT_FALSE(BiomeOpen(static_cast<int>(BiomeType::Pines)));
  SetCoins(50);
  ASSERT_TRUE(Courses().BuyCourse(course, purse));
  EXPECT_TRUE(CourseNumber(4).Open);
  EXPECT_TRUE(BiomeOpen(static_cast<int>(BiomeType::Pines)));
  // Only the biome of the bought course opens.
  EXPECT_FALSE(BiomeOpen(static_cast<int>(BiomeType::Desert)));
  EXPECT_EQ(DataAccess::GetPlayerData().Money, 0);
  // The bare unlock opens the same, and takes no coins.
  Courses().PurchaseCourse(6, CourseNumber(6).BiomeTypeId);
  // The player has 0 coins left at this point, while course 6 costs 50, so the bare unlock can't
  // have checked the price.
  EXPECT_TRUE(CourseNumber(6).Open);
  EXPECT_EQ(DataAccess::GetPlayerData().Money, 0);
}

TEST_F(CourseUnlockTest, TheBlueTeeOfCourseZeroCostsFifteenAndOpensOnlyThatTee) {
  struct Case {
    const char* what;
    // Pointers to members let one loop run the same steps for the tee and for the basket.
    bool (CourseManager::*buy)(const Course&, const Purse&);
    bool Course::*flag;
  };
  const Case cases[] = {{"tee", &CourseManager::BuyBlueTee, &Course::TeeBlueOpen},
                        {"basket", &CourseManager::BuyBlueBasket, &Course::BasketBlueOpen}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Read anew in each round, because the tee round leaves its mark on course 0. The copy is both
    // the argument for the purchase and the state to compare with afterwards.
    const Course before = CourseNumber(0);
    SetCoins(14);
    // One coin short of the price of 15: the purchase itself refuses, with no button involved, and
    // the flag stays off.
    EXPECT_FALSE((Courses().*c.buy)(before, purse));
    EXPECT_FALSE(CourseNumber(0).*c.flag);
    SetCoins(15);
    EXPECT_TRUE((Courses().*c.buy)(before, purse));
    const Course after = CourseNumber(0);
    EXPECT_TRUE(after.*c.flag);
    EXPECT_EQ(player.Money, 0);
    EXPECT_EQ(DataAccess::GetPlayerData().Money, 0);
    // Nothing else of the course changed, nor of course 1.
    for (bool Course::*other : {&Course::TeeRedOpen, &Course::TeeGoldOpen, &Course::BasketRedOpen,
                                &Course::BasketGoldOpen, &Course::TeeWhiteOpen, &Course::BasketWhiteOpen})
      EXPECT_EQ(after.*other, before.*other);
    EXPECT_FALSE(CourseNumber(1).*c.flag);
  }
}

}  // namespace
}  // namespace kestrin::testing
