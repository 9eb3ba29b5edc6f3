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

constexpr uint64_t kMultiplier = 6364136223846793005ull;
constexpr uint64_t kIncrement = 1442695040888963407ull;

// PCG32 (XSH RR): small, fast and fully specified by integer arithmetic.
uint32_t Random::NextUInt() {
  uint64_t old = state;
  state = old * kMultiplier + kIncrement;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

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

double Random::NextDouble() {
  uint64_t hi = NextUInt() >> 5;  // 27 bits
  uint64_t lo = NextUInt() >> 6;  // 26 bits
  return static_cast<double>((hi << 26) | lo) * (1.0 / 9007199254740992.0);
}

int32_t Random::Next(int32_t min, int32_t max) {
  if (max <= min) return min;
  int64_t range = static_cast<int64_t>(max) - min;
  int64_t n = static_cast<int64_t>(NextDouble() * static_cast<double>(range));
  if (n >= range) n = range - 1;
  return static_cast<int32_t>(min + n);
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
