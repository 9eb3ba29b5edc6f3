/*
 * Supplies one shared base-class link, so callers can skip null checks.
 */
#include "progression/GameServicesLink.h"

namespace kestrin {

GameServicesLink& GameServicesLink::None() {
  static GameServicesLink none;
  return none;
}

}  // namespace kestrin
