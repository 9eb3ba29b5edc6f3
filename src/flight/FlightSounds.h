#pragma once
// The sounds a flight makes. Play only raises Requested: the audio manager subscribes, so the
// physics never links the sound card, and the replay or a test can hear what a collision asked for.
#include "platform/Event.h"

namespace kestrin {

enum class FlightSound { Chains, BasketHit, Leaves, Thud };

class FlightSounds {
 public:
  static Event<FlightSound>& Requested();
  static void Play(FlightSound sound);
};

}  // namespace kestrin
