#pragma once
// Courses and their unlocks: what each costs and the purchases themselves. A course costs its
// SeasonPassCost and opens its biome with it; its blue tee and its blue basket cost five coins
// more each. A purchase button is usable only while the player has the price.
//
// PurchaseCourse opens a course and its biome and nothing else. The Buy operations are the
// ones the play menu's buttons run: the unlock and the player's coins less the price go into
// one transaction through the purse (Purse.h), so a kill cannot leave one without the other.
#include "core/Singleton.h"
#include "equipment/Purse.h"
#include "persistence/CourseRecords.h"
#include "platform/Math.h"

namespace kestrin {

class UiButton;
class UiImage;
class UiText;

class CourseManager : public Singleton<CourseManager> {
 public:
  // Scene settings: price texts and coins of purchases the player can or cannot afford.
  vec4 CoinColor{1.0f, 0.82f, 0.25f, 1};
  vec4 CoinDisabledColor{0.55f, 0.55f, 0.55f, 1};

  void PurchaseCourse(int courseId, int biomeTypeId);

  static int CoursePrice(const Course& course) { return course.SeasonPassCost; }
  static int BlueTeePrice(const Course& course) { return course.SeasonPassCost + 5; }
  static int BlueBasketPrice(const Course& course) { return course.SeasonPassCost + 5; }

  // Each false (nothing stored, nothing spent) when the purse cannot pay.
  bool BuyCourse(const Course& course, const Purse& purse);
  bool BuyBlueTee(const Course& course, const Purse& purse);
  bool BuyBlueBasket(const Course& course, const Purse& purse);

  // Shows `price` on a purchase button and lets it be used only while `coins` reach it.
  void BindPurchaseButton(UiButton& button, UiText* priceText, UiImage* coinImage, int price, int coins) const;
};

}  // namespace kestrin
