#pragma once
// The sounds a flight makes. Play hands them to the audio manager; the event lets the replay
// or a test hear which sound a collision asked for.
#include "platform/Event.h"

namespace kestrin {

enum class FlightSound { Chains, BasketHit, Leaves, Thud };

class FlightSounds {
 public:
  static Event<FlightSound>& Requested();
  static void Play(FlightSound sound);
};

}  // namespace kestrin
