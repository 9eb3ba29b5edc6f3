#include "platform/Random.h"

namespace kestrin {

namespace {
uint64_t SplitMix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}
}  // namespace

Random::Random(int32_t seed) { Reseed(seed); }

void Random::Reseed(int32_t seed) { state = SplitMix(static_cast<uint32_t>(seed)); }

// The state's step is affine, so n steps are one affine map, built by squaring (Brown,
// "Random number generation with arbitrary strides").
void Random::Advance(uint64_t draws) {
  uint64_t mult = kMultiplier, plus = kIncrement, accMult = 1, accPlus = 0;
  for (; draws > 0; draws >>= 1) {
    if (draws & 1) {
      accMult *= mult;
      accPlus = accPlus * mult + plus;
    }
    plus = (mult + 1) * plus;
    mult *= mult;
  }
  state = accMult * state + accPlus;
}

Random& Random::Shared() {
  static Random shared(0);
  return shared;
}

int32_t TextHash(std::string_view text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int32_t>(h);
}

}  // namespace kestrin
