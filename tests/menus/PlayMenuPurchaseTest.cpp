/*
 * Checks what coins buy in the play menu: whole courses, the blue tee of a course, and a plain sum
 * paid straight through the menu. A test sets a balance, pages to a course in practice mode and
 * buys through the buttons or the menu's own purchase call. It then compares the widgets with the
 * stored records and, in places, with the player held in memory. The boundary cases run twice on
 * one menu, first a coin short and then with the exact price, so the menu has to be refreshed or
 * its panel reopened between the two.
 */
#include "equipment/CourseManager.h"
#include "menus/PlayMenuFixture.h"

namespace kestrin::testing {
namespace {

using PlayMenuPurchaseTest = PlayMenuFixture;

// Course 1 costs 20: 19 coins leave the button disabled and a press on it does nothing;
// exactly 20 buy it and leave none.
TEST_F(PlayMenuPurchaseTest, CourseOneSellsForExactlyItsPrice) {
  SetMoney(19);
  PracticeOn(1);
  ASSERT_EQ(menu->CurrentCourse->CourseId, 1);
  ASSERT_FALSE(menu->CurrentCourse->Open);
  EXPECT_EQ(TextOf("PlayMenu/CoursePurchaseButtonText"), "20");
  EXPECT_TRUE(Widget("PlayMenu/CourseControlClosedScreen")->Visible());
  EXPECT_FALSE(Widget("PlayMenu/PlayButton")->Visible()) << "a locked course is not played";
  auto* buy = Widget<UiButton>("PlayMenu/CourseControlPurchaseButton");
  ASSERT_NE(buy, nullptr);
  EXPECT_FALSE(buy->IsInteractable());
  // Press reports whether the button took the click, so this false, the hidden panel and the
  // unchanged 19 coins together show that a disabled button starts nothing.
  EXPECT_FALSE(buy->Press());
  EXPECT_FALSE(Widget("PlayMenu/CoursePurchaseConfirmationPanel")->Visible());
  EXPECT_EQ(StoredMoney(), 19);
  EXPECT_FALSE(DataAccess::GetCourse(1).Open);

  SetMoney(20);
  // The button was last worked out for 19 coins; the refresh comes before the check so that it is
  // judged against 20.
  menu->RefreshCurrentCourse(false);
  EXPECT_TRUE(buy->IsInteractable());
  ASSERT_TRUE(buy->Press());
  ASSERT_TRUE(Widget("PlayMenu/CoursePurchaseConfirmationPanel")->Visible());
  // Buying takes two presses: the first opens this panel, the second confirms. The balance and the
  // Open flag are checked only after the second.
  ASSERT_TRUE(Widget<UiButton>("PlayMenu/CoursePurchaseConfirmationPanel/ConfirmButton")->Press());
  EXPECT_EQ(StoredMoney(), 0);
  EXPECT_EQ(PlayerManager::Instance()->CurrentPlayer.Money, 0);
  EXPECT_TRUE(DataAccess::GetCourse(1).Open);
  EXPECT_FALSE(Widget("PlayMenu/CoursePurchaseConfirmationPanel")->Visible());
  EXPECT_FALSE(Widget("PlayMenu/CourseControlClosedScreen")->Visible());
  EXPECT_TRUE(Widget("PlayMenu/PlayButton")->Visible());
}

// Course 4 takes all 50 coins, and its purchase also opens the Pines biome. PurchaseCourse is
// called directly here, so the confirmation panel plays no part in this test.
TEST_F(PlayMenuPurchaseTest, CourseFourOpensPinesForQuickPlay) {
  SetMoney(50);
  PracticeOn(4);
  ASSERT_EQ(menu->CurrentCourse->CourseName, "Pine Forest DGC");
  menu->PurchaseCourse();
  EXPECT_EQ(StoredMoney(), 0);

  // Biomes are paged in quick play, so the mode has to change before the loop below. That loop
  // ends only because Pines is in the list and NextBiome wraps round.
  menu->CycleThrowMode();
  ASSERT_EQ(rounds->CurrentThrowMode, ThrowMode::QuickPlay);
  while (menu->CurrentBiome->BiomeTypeId != static_cast<int>(BiomeType::Pines)) menu->NextBiome();
  EXPECT_EQ(TextOf("PlayMenu/BiomeLabelText"), "Pines");
  EXPECT_TRUE(menu->CurrentBiome->Open);
  EXPECT_FALSE(Widget("PlayMenu/BiomeControlClosedScreen")->Visible());
  EXPECT_TRUE(Widget<UiButton>("PlayMenu/PlayButton")->IsInteractable());
  // The biome next door was not part of the deal.
  menu->NextBiome();
  EXPECT_FALSE(menu->CurrentBiome->Open);
  EXPECT_TRUE(Widget("PlayMenu/BiomeControlClosedScreen")->Visible());
  // A closed biome hides the play button, just as a locked course does.
  EXPECT_FALSE(Widget("PlayMenu/PlayButton")->Visible());
}

// The blue tee of course 0 costs 15 (the course's 10 and 5 more) and opens only that tee.
TEST_F(PlayMenuPurchaseTest, BlueTeeOfCourseZeroCostsFifteen) {
  SetMoney(14);
  PracticeOn(0);
  EXPECT_EQ(CourseManager::BlueTeePrice(*menu->CurrentCourse), 15);
  menu->OpenCourseSettingsPanel();
  EXPECT_EQ(TextOf("PlayMenu/CourseSettingsBlueTeePurchaseValueText"), "15");
  EXPECT_EQ(TextOf("PlayMenu/CourseSettingsBlueBasketPurchaseValueText"), "15");
  // The button that chooses the blue tee and the one that buys it are separate widgets; until the
  // tee is bought the first stays disabled.
  EXPECT_FALSE(Widget<UiButton>("PlayMenu/CourseSettingsBlueTeeButton")->IsInteractable());
  auto* buy = Widget<UiButton>("PlayMenu/CourseSettingsBlueTeePurchaseButton");
  ASSERT_NE(buy, nullptr);
  EXPECT_TRUE(buy->Visible());
  EXPECT_FALSE(buy->IsInteractable());
  EXPECT_FALSE(buy->Press());

  SetMoney(15);
  // Opening the panel again lets it judge the price against 15 coins. The pointer in buy is kept
  // from before, so the panel must go on using the same widget.
  menu->OpenCourseSettingsPanel();
  ASSERT_TRUE(buy->Press());
  ASSERT_TRUE(Widget<UiButton>("PlayMenu/TeePurchaseConfirmationPanel/ConfirmButton")->Press());
  EXPECT_EQ(StoredMoney(), 0);
  // The course is read again from storage, so the flags checked are the saved ones and not the
  // menu's copy.
  Course course = DataAccess::GetCourse(0);
  EXPECT_TRUE(course.TeeBlueOpen);
  EXPECT_FALSE(course.BasketBlueOpen);
  EXPECT_FALSE(DataAccess::GetCourse(1).TeeBlueOpen);
  // The panel came back with the blue tee free to choose.
  EXPECT_TRUE(Widget("PlayMenu/CourseSettingsPanel")->Visible());
  EXPECT_FALSE(Widget("PlayMenu/TeePurchaseConfirmationPanel")->Visible());
  EXPECT_FALSE(Widget("PlayMenu/CourseSettingsBlueTeePurchaseButton")->Visible());
  // The blue basket costs 15 as well and the tee took the last coin, so its button is still on
  // offer but disabled.
  EXPECT_FALSE(Widget<UiButton>("PlayMenu/CourseSettingsBlueBasketPurchaseButton")->IsInteractable())
      << "nothing is left for the pin";
  ASSERT_TRUE(Widget<UiButton>("PlayMenu/CourseSettingsBlueTeeButton")->Press());
  // One choice has to reach three places: the round, the label and the options, where blue is
  // index 2.
  EXPECT_EQ(rounds->CurrentRound.CurrentTeeLength, static_cast<int>(TeeLength::Blue));
  EXPECT_EQ(TextOf("PlayMenu/CurrentCourseTeeValueText"), "Blue");
  EXPECT_EQ(OptionsManager::Instance()->CurrentTeeIndex, 2);
}

// With no round stored the menu opens in quick play, where a blue length can be chosen without
// buying it. The same choice must not carry over into practice.
TEST_F(PlayMenuPurchaseTest, QuickPlayLengthsAreFreeAndPracticeGoesBackToWhite) {
  menu->OpenPlayMenu();
  ASSERT_EQ(rounds->CurrentThrowMode, ThrowMode::QuickPlay);
  menu->OpenCourseSettingsPanel();
  EXPECT_FALSE(Widget("PlayMenu/CourseSettingsBlueTeePurchaseButton")->Visible());
  EXPECT_FALSE(Widget("PlayMenu/CourseSettingsBlueBasketPurchaseButton")->Visible());
  ASSERT_TRUE(Widget<UiButton>("PlayMenu/CourseSettingsBlueBasketButton")->Press());
  EXPECT_EQ(rounds->CurrentRound.CurrentBasketLength, static_cast<int>(BasketLength::Blue));
  EXPECT_FALSE(Widget("PlayMenu/CourseSettingsPanel")->Visible()) << "choosing closes the panel";

  menu->CycleThrowMode();
  // The blue basket of this course was never bought, so the change to practice drops the length
  // from blue to white.
  EXPECT_EQ(rounds->CurrentRound.CurrentBasketLength, static_cast<int>(BasketLength::White));
  EXPECT_EQ(TextOf("PlayMenu/CurrentCourseBasketValueText"), "White");
  EXPECT_EQ(menu->CurrentCourse->CourseId, DataAccess::GetCourses()[0].CourseId)
      << "practice shows the paged course, not the quick-play placeholder";
}

// The disc shop pays through the same purchase: coins go down and the record is stored.
TEST_F(PlayMenuPurchaseTest, PurchasePaysFromTheOnePlayerRecord) {
  SetMoney(100);
  // 100 less 37 leaves 63, and the player in memory and the stored record must both show it.
  menu->Purchase(37);
  EXPECT_EQ(PlayerManager::Instance()->CurrentPlayer.Money, 63);
  EXPECT_EQ(StoredMoney(), 63);
}

}  // namespace
}  // namespace kestrin::testing
