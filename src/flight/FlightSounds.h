#pragma once
// The sounds a flight asks for. The audio manager subscribes and plays the effect; with nobody
// listening a flight is silent.
#include "platform/Event.h"

namespace kestrin {

enum class FlightSound { Chains, BasketHit, Leaves, Thud };

class FlightSounds {
 public:
  static Event<FlightSound>& Requested();
  static void Play(FlightSound sound) { Requested().Raise(sound); }
};

}  // namespace kestrin
