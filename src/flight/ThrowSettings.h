#pragma once
// The throw settings; stored and compared as 32-bit integers, and their member names are the
// texts of the hole screen's setting buttons.
#include <cstdint>

namespace kestrin {

enum class ThrowScale : int32_t { Drive = 0, Approach = 1, Putt = 2 };
enum class ThrowType : int32_t { Backhand = 0, Sidearm = 1 };
enum class ThrowHand : int32_t { Right = 0, Left = 1 };
enum class ThrowPace : int32_t { Control = 0, Power = 1 };
enum class ThrowInputMethod : int32_t { Meter = 0, Swipe = 1 };

const char* ToString(ThrowScale v);
const char* ToString(ThrowType v);
const char* ToString(ThrowHand v);
const char* ToString(ThrowPace v);
const char* ToString(ThrowInputMethod v);

}  // namespace kestrin
