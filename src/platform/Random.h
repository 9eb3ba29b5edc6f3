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
  double NextDouble();
  // Uniform integer with min <= n < max; min when max <= min.
  int32_t Next(int32_t min, int32_t max);
  // Uniform in [0, 1) as a single-precision value.
  float NextFloat() { return static_cast<float>(NextDouble()); }
  uint32_t NextUInt();
  // Jumps over `draws` NextUInt draws at once (NextDouble and Next take two each), so a band
  // of work can start its draws where a walk in order would have reached them.
  void Advance(uint64_t draws);

  // The engine's shared generator (the shop's plastic draws and the fairway jitter use it).
  static Random& Shared();

 private:
  uint64_t state = 0;
};

// Fixed 32-bit FNV-1a hash of a text's bytes, as a signed value.
int32_t TextHash(std::string_view text);
// a + b with two's-complement wrap-around (hole seeds plus text hashes overflow int32).
constexpr int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace kestrin
