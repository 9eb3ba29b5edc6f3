#include "flight/FlightSounds.h"

namespace kestrin {

Event<FlightSound>& FlightSounds::Requested() {
  static Event<FlightSound> requested;
  return requested;
}

}  // namespace kestrin
