#pragma once
// Seeded generation that is identical on every compiler and standard library: a seed must
// build the same hole on every device, so nothing here uses <random>'s distributions or rand().
#include <cstdint>
#include <string_view>

namespace kestrin {

class Random {
 public:
  explicit Random(int32_t seed = 0);
  void Reseed(int32_t seed);
  // Uniform in [0, 1).
  double NextDouble() {
    uint64_t hi = NextUInt() >> 5;  // 27 bits
    uint64_t lo = NextUInt() >> 6;  // 26 bits
    return static_cast<double>((hi << 26) | lo) * (1.0 / 9007199254740992.0);
  }
  // Uniform integer with min <= n < max; min when max <= min.
  int32_t Next(int32_t min, int32_t max) {
    if (max <= min) return min;
    int64_t range = static_cast<int64_t>(max) - min;
    int64_t n = static_cast<int64_t>(NextDouble() * static_cast<double>(range));
    if (n >= range) n = range - 1;
    return static_cast<int32_t>(min + n);
  }
  // Uniform in [0, 1) as a single-precision value.
  float NextFloat() { return static_cast<float>(NextDouble()); }
  // PCG32 (XSH RR): small, fast and fully specified by integer arithmetic. Inline: a hole
  // build makes over a million draws.
  uint32_t NextUInt() {
    uint64_t old = state;
    state = Step(old);
    return Output(old);
  }
  // Jumps over `draws` NextUInt draws at once (NextDouble and Next take two each), so a band
  // of work can start its draws where a walk in order would have reached them.
  void Advance(uint64_t draws);

  // For walking many generators side by side (the tree map's fill walks many columns' draws
  // at once): the state, the draw a state gives, and the state after it and after two.
  uint64_t State() const { return state; }
  static constexpr uint32_t Output(uint64_t s) {
    uint32_t xorshifted = static_cast<uint32_t>(((s >> 18u) ^ s) >> 27u);
    uint32_t rot = static_cast<uint32_t>(s >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
  }
  static constexpr uint64_t Step(uint64_t s) { return s * kMultiplier + kIncrement; }
  static constexpr uint64_t StepTwice(uint64_t s) {
    return s * (kMultiplier * kMultiplier) + (kMultiplier * kIncrement + kIncrement);
  }

  // The engine's shared generator (the shop's plastic draws and the fairway jitter use it).
  static Random& Shared();

 private:
  static constexpr uint64_t kMultiplier = 6364136223846793005ull;
  static constexpr uint64_t kIncrement = 1442695040888963407ull;
  uint64_t state = 0;
};

// Fixed 32-bit FNV-1a hash of a text's bytes, as a signed value.
int32_t TextHash(std::string_view text);
// a + b with two's-complement wrap-around (hole seeds plus text hashes overflow int32).
constexpr int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace kestrin
