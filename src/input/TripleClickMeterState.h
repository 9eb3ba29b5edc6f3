#pragma once
#include <cstdint>

namespace kestrin {

// Stored as 32-bit integers; 1 is left unused.
enum class TripleClickMeterState : int32_t { Idle = 0, Ready = 2, Power = 3, Accuracy = 4, Done = 5 };

}  // namespace kestrin
