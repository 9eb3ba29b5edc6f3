/*
 * Picks tee and basket colours by length value. White has no case of its own: 1 reaches it through
 * the default branch, together with out-of-range values.
 */
#include "holegen/ColorManager.h"

namespace kestrin {

Color ColorManager::TeeColor(int length) const {
  switch (length) {
    case 0:
      return TeeRedColor;
    case 2:
      return TeeBlueColor;
    case 3:
      return TeeGoldColor;
    default:
      return TeeWhiteColor;
  }
}

Color ColorManager::BasketColor(int length) const {
  switch (length) {
    case 0:
      return BasketRedColor;
    case 2:
      return BasketBlueColor;
    case 3:
      return BasketGoldColor;
    default:
      return BasketWhiteColor;
  }
}

}  // namespace kestrin
