/*
 * Scales the set power by the scale and pace factors from FlightManager, and reduces throw type
 * and hand to a sign.
 */
#include "flight/Throw.h"

#include "flight/FlightManager.h"

namespace kestrin {

Throw::Throw() : ThrowPower(FlightManager::Tuning.MaxThrowPower) {}

float Throw::AggregateThrowPower() const {
  return ThrowPower * FlightManager::ThrowScaleModifier(ThrowScale) *
         FlightManager::ThrowPaceModifier(ThrowPace, ThrowScale);
}

int Throw::Spin() const { return SpinOf(ThrowType, ThrowHand); }

int Throw::SpinOf(kestrin::ThrowType type, kestrin::ThrowHand hand) {
  // Right-hand backhand gives 1, right-hand sidearm -1; the left hand swaps both.
  if (type == ThrowType::Backhand) return hand == ThrowHand::Left ? -1 : 1;
  if (type == ThrowType::Sidearm) return hand == ThrowHand::Right ? -1 : 1;
  return 1;
}

}  // namespace kestrin
