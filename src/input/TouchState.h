#pragma once
#include <cstdint>

namespace kestrin {

// Which gesture owns the touch; TwoFingerSwipe is declared for the stored values, never used.
enum class TouchState : int32_t { None = 0, Swipe = 1, Twist = 2, Pinch = 3, TwoFingerSwipe = 4 };

}  // namespace kestrin
