#pragma once
// The throw being set up on a thrower figure: what the hole session fills in before release.
#include "flight/ThrowSettings.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace kestrin {

class Disc;

class Throw : public Component {
 public:
  Throw();

  Handle<kestrin::Disc> Disc;
  float ThrowPower;  // FlightManager::Tuning.MaxThrowPower times the meter or swipe value
  vec3 Wind{0.1f, 0.1f, 0.1f};
  kestrin::ThrowType ThrowType = kestrin::ThrowType::Backhand;
  kestrin::ThrowScale ThrowScale = kestrin::ThrowScale::Drive;
  kestrin::ThrowPace ThrowPace = kestrin::ThrowPace::Power;
  kestrin::ThrowHand ThrowHand = kestrin::ThrowHand::Right;

  float AggregateThrowPower() const;
  // The sense in which turn and fade roll the disc: +1 or -1.
  int Spin() const;

  static int SpinOf(kestrin::ThrowType type, kestrin::ThrowHand hand);
};

}  // namespace kestrin
