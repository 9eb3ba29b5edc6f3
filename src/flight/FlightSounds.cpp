/*
 * Carries sound requests through a single event, built on first use and shared by all callers.
 */
#include "flight/FlightSounds.h"

namespace kestrin {

Event<FlightSound>& FlightSounds::Requested() {
  static Event<FlightSound> requested;
  return requested;
}

void FlightSounds::Play(FlightSound sound) { Requested().Raise(sound); }

}  // namespace kestrin
