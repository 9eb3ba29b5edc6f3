#pragma once

namespace kestrin {

// Two-dimensional gradient (Perlin) noise, about 0..1 for any real coordinates; the same value
// on every device.
float PerlinNoise(float x, float y);

}  // namespace kestrin
