#pragma once

#include <cstddef>

namespace kestrin {

// Two-dimensional gradient (Perlin) noise, about 0..1 for any real coordinates; the same value
// on every device.
float PerlinNoise(float x, float y);
// out[i] = PerlinNoise(xs[i], ys[i]) for i < count, to the bit, several at a time.
void PerlinNoise(const float* xs, const float* ys, float* out, size_t count);

}  // namespace kestrin
