/*
 * Turns the throw settings into fixed texts.
 */
#include "flight/ThrowSettings.h"

namespace kestrin {

const char* ToString(ThrowScale v) {
  switch (v) {
    case ThrowScale::Drive:
      return "Drive";
    case ThrowScale::Approach:
      return "Approach";
    case ThrowScale::Putt:
      return "Putt";
  }
  // Reached only by a value outside the enumeration, such as one cast from a stored integer.
  return "Drive";
}

// In the two-valued settings, whatever is not the tested member gets the other name.
const char* ToString(ThrowType v) { return v == ThrowType::Sidearm ? "Sidearm" : "Backhand"; }
const char* ToString(ThrowHand v) { return v == ThrowHand::Left ? "Left" : "Right"; }
const char* ToString(ThrowPace v) { return v == ThrowPace::Control ? "Control" : "Power"; }
const char* ToString(ThrowInputMethod v) { return v == ThrowInputMethod::Swipe ? "Swipe" : "Meter"; }

}  // namespace kestrin
