// Tee and basket lengths, the tee and basket panel, and what coins buy in the play menu:
// locked courses (with their biome) and the blue tee and blue basket of a course.
#include "core/LogManager.h"
#include "equipment/CourseManager.h"
#include "menus/PlayMenuManager.h"
#include "menus/PlayMenuWidgets.h"
#include "options/OptionsManager.h"
#include "persistence/DataAccess.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "progression/PlayerManager.h"

namespace kestrin {

using namespace playmenu;

// Carries a tee choice from the menu into the options, the stored setting and the current round,
// then shows the course and biome again. refreshCourse goes unchanged to RefreshCurrentCourse;
// UseHoleCode passes false.
void PlayMenuManager::SelectTee(int teeIndex, bool refreshCourse) {
  CurrentTeeIndex = teeIndex;
  OptionsManager* options = OptionsManager::Instance();
  // The stored choice is written when it changes, so reopening the menu writes nothing.
  if (options->CurrentTeeIndex != teeIndex) DataAccess::SaveOption("CURRENT_TEE_INDEX", std::to_string(teeIndex));
  // The check above needs the old value, so it is replaced only here. With 1 held and 2 chosen,
  // "2" is stored once, and choosing 2 again writes nothing.
  options->CurrentTeeIndex = teeIndex;
  // Only 0 to 3 reaches the round. An index such as -1 or 4 is remembered and stored, but the
  // round, the display and the open panel stay as they are.
  if (teeIndex < 0 || teeIndex > 3) return;
  RoundEngine::Instance()->CurrentRound.CurrentTeeLength = teeIndex;
  RefreshCurrentCourse(refreshCourse);
  BindBiomeData();
  CloseCourseSettingsPanel();
}

// Works as SelectTee does, with its own option key and round field, so a change to the order of
// steps in one belongs in the other too.
void PlayMenuManager::SelectBasket(int basketIndex, bool refreshCourse) {
  CurrentBasketIndex = basketIndex;
  OptionsManager* options = OptionsManager::Instance();
  if (options->CurrentBasketIndex != basketIndex)
    DataAccess::SaveOption("CURRENT_BASKET_INDEX", std::to_string(basketIndex));
  options->CurrentBasketIndex = basketIndex;
  if (basketIndex < 0 || basketIndex > 3) return;
  RoundEngine::Instance()->CurrentRound.CurrentBasketLength = basketIndex;
  RefreshCurrentCourse(refreshCourse);
  BindBiomeData();
  CloseCourseSettingsPanel();
}

// Prices one purchase button against the player's coins at the moment of the call, so it has to
// run again after the coins or the course change. Without a button nothing is bound.
void PlayMenuManager::ResetPurchaseDisplay(UiButton* button, UiText* price, UiImage* coin, int cost) {
  if (!button) return;
  CourseManager* courses = CourseManager::Instance();
  // CourseManager is shared, so this menu's two coin colors are put in place before it binds the
  // button.
  courses->CoinColor = CoinColor;
  courses->CoinDisabledColor = CoinDisabledColor;
  courses->BindPurchaseButton(*button, price, coin, cost, PlayerManager::Instance()->CurrentPlayer.Money);
}

// Gives CourseManager the means to charge the player. The player is looked up at each call instead
// of being held, and Paid takes no coins itself: it refreshes the player display and logs the
// balance, so that balance is right only once the price has been taken off.
Purse PlayMenuManager::Wallet() {
  Purse purse;
  purse.Player = [] { return &PlayerManager::Instance()->CurrentPlayer; };
  purse.Paid = [](int price) {
    PlayerManager::Instance()->BindPlayerControl();
    LogManager::Write("PlayMenu: spent " + std::to_string(price) + " coins, " +
                      std::to_string(PlayerManager::Instance()->CurrentPlayer.Money) + " left.");
  };
  return purse;
}

// Sets the blue buttons by throw mode before the panel is shown. In practice the length button and
// its purchase button are opposites: an open blue tee can be chosen, a locked one can be bought.
// In another mode, or in practice without a course, the buttons keep their last state.
void PlayMenuManager::OpenCourseSettingsPanel() {
  Click();
  const ThrowMode mode = RoundEngine::Instance()->CurrentThrowMode;
  if (mode == ThrowMode::QuickPlay) {
    // Every length is free in quick play.
    Enable(CourseSettingsBlueTeeButton, true);
    Enable(CourseSettingsBlueBasketButton, true);
    Show(CourseSettingsBlueTeePurchaseButton, false);
    Show(CourseSettingsBlueBasketPurchaseButton, false);
  } else if (mode == ThrowMode::PracticeRound && CurrentCourse) {
    const Course& course = *CurrentCourse;
    Enable(CourseSettingsBlueTeeButton, course.TeeBlueOpen);
    Show(CourseSettingsBlueTeePurchaseButton, !course.TeeBlueOpen);
    ResetPurchaseDisplay(CourseSettingsBlueTeePurchaseButton.Get(), CourseSettingsBlueTeePurchaseValueText.Get(),
                         CourseSettingsBlueTeePurchaseCoinImage.Get(), CourseManager::BlueTeePrice(course));
    Enable(CourseSettingsBlueBasketButton, course.BasketBlueOpen);
    Show(CourseSettingsBlueBasketPurchaseButton, !course.BasketBlueOpen);
    ResetPurchaseDisplay(CourseSettingsBlueBasketPurchaseButton.Get(), CourseSettingsBlueBasketPurchaseValueText.Get(),
                         CourseSettingsBlueBasketPurchaseCoinImage.Get(), CourseManager::BlueBasketPrice(course));
  }
  Show(CourseSettingsPanel, true);
}

void PlayMenuManager::CloseCourseSettingsPanel() {
  Click();
  Show(CourseSettingsPanel, false);
}

void PlayMenuManager::OpenCoursePurchaseConfirmation() {
  Click();
  Show(CoursePurchaseConfirmationPanel, true);
}

void PlayMenuManager::CloseCoursePurchaseConfirmation() {
  Bad();
  Show(CoursePurchaseConfirmationPanel, false);
}

void PlayMenuManager::PurchaseCourse() {
  if (!CurrentCourse) return;
  Cha();
  // A copy, so the purchase works on fixed values while CurrentCourse remains the menu's own.
  const Course course = *CurrentCourse;
  // The unlock and the coins go in together; a purse that cannot pay changes nothing.
  if (!CourseManager::Instance()->BuyCourse(course, Wallet())) return;
  RoundData& round = RoundEngine::Instance()->CurrentRound;
  // The round starts on the white lengths of the new course, set before the lists are loaded and
  // bound again. A purchase that fails returns above, leaving the lengths alone and the
  // confirmation open.
  round.CurrentTeeLength = static_cast<int>(TeeLength::White);
  round.CurrentBasketLength = static_cast<int>(BasketLength::White);
  LoadCourses();
  BindCourseData();
  LoadBiomes();
  BindBiomeData();
  Show(CoursePurchaseConfirmationPanel, false);
}

void PlayMenuManager::OpenTeePurchaseConfirmation() {
  Click();
  Show(TeePurchaseConfirmationPanel, true);
}

void PlayMenuManager::CloseTeePurchaseConfirmation() {
  Bad();
  Show(TeePurchaseConfirmationPanel, false);
}

void PlayMenuManager::PurchaseTee() {
  if (!CurrentCourse) return;
  Cha();
  const Course course = *CurrentCourse;
  // The display is rebuilt only after a purchase that went through; otherwise the confirmation
  // stays up.
  if (CourseManager::Instance()->BuyBlueTee(course, Wallet())) ShowBoughtLength(TeePurchaseConfirmationPanel);
}

void PlayMenuManager::OpenBasketPurchaseConfirmation() {
  Click();
  Show(BasketPurchaseConfirmationPanel, true);
}

void PlayMenuManager::CloseBasketPurchaseConfirmation() {
  Bad();
  Show(BasketPurchaseConfirmationPanel, false);
}

void PlayMenuManager::PurchaseBasket() {
  if (!CurrentCourse) return;
  Cha();
  const Course course = *CurrentCourse;
  if (CourseManager::Instance()->BuyBlueBasket(course, Wallet())) ShowBoughtLength(BasketPurchaseConfirmationPanel);
}

// Shared ending of the tee and basket purchases. The courses are loaded and bound before the
// settings panel opens, because that panel reads the open flags from CurrentCourse. The
// confirmation is hidden last.
void PlayMenuManager::ShowBoughtLength(const Handle<UiElement>& confirmation) {
  LoadCourses();
  BindCourseData();
  LoadBiomes();
  BindBiomeData();
  OpenCourseSettingsPanel();
  Show(confirmation, false);
}

// Takes the coins itself, unlike the purse from Wallet, and saves before the display is refreshed
// and the new balance logged.
void PlayMenuManager::Purchase(int levelCost) {
  PlayerManager* player = PlayerManager::Instance();
  player->CurrentPlayer.Money -= levelCost;
  player->SavePlayer();
  player->BindPlayerControl();
  LogManager::Write("PlayMenu: spent " + std::to_string(levelCost) + " coins, " +
                    std::to_string(player->CurrentPlayer.Money) + " left.");
}

}  // namespace kestrin
