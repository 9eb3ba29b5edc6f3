/*
 * Sells courses and their blue tees and baskets through the purse, and paints purchase buttons by
 * what the player can afford. Each sale hands Spend a price and a callback, and the callback
 * stores the unlock together with the player record it is given.
 */
#include "equipment/CourseManager.h"

#include <string>

#include "core/LogManager.h"
#include "persistence/DataAccess.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

namespace kestrin {

void CourseManager::PurchaseCourse(int courseId, int biomeTypeId) {
  DataAccess::PurchaseCourse(courseId);
  DataAccess::PurchaseBiome(biomeTypeId);
}

bool CourseManager::BuyCourse(const Course& course, const Purse& purse) {
  bool bought = purse.Spend(CoursePrice(course), [&](const PlayerData& paid) {
    DataAccess::BuyCourse(course.CourseId, course.BiomeTypeId, paid);
  });
  if (bought) LogManager::Write("CourseManager: bought " + course.CourseName + ".");
  return bought;
}

// A course with SeasonPassCost 20 has its blue tee at 25.
bool CourseManager::BuyBlueTee(const Course& course, const Purse& purse) {
  return purse.Spend(BlueTeePrice(course), [&](const PlayerData& paid) {
    DataAccess::BuyTee(course.CourseId, static_cast<int>(TeeLength::Blue), paid);
  });
}

bool CourseManager::BuyBlueBasket(const Course& course, const Purse& purse) {
  return purse.Spend(BlueBasketPrice(course), [&](const PlayerData& paid) {
    DataAccess::BuyBasket(course.CourseId, static_cast<int>(BasketLength::Blue), paid);
  });
}

void CourseManager::BindPurchaseButton(UiButton& button, UiText* priceText, UiImage* coinImage, int price,
                                       int coins) const {
  // Having exactly the price is enough: 25 coins against a price of 25 leave the button usable.
  const bool affordable = coins >= price;
  button.Interactable = affordable;
  const vec4 colour = affordable ? CoinColor : CoinDisabledColor;
  if (priceText) {
    priceText->Value = std::to_string(price);
    priceText->Color = colour;
  }
  if (coinImage) coinImage->Color = colour;
}

}  // namespace kestrin
