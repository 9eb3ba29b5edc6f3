#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrin {

// Two-dimensional gradient (Perlin) noise, about 0..1 for any real coordinates; the same value
// on every device.
float PerlinNoise(float x, float y);
// out[i] = PerlinNoise(xs[i], ys[i]) for i < count, to the bit, several at a time.
void PerlinNoise(const float* xs, const float* ys, float* out, size_t count);

// Noise over rows that share their column coordinates (a height map's layer): Row(y, out)
// gives out[i] = PerlinNoise(xs[i], y) for every column, to the bit. What depends on a column
// alone is made once here; a row's lattice hashes are kept for the next row in the same
// lattice row.
class PerlinNoiseColumns {
 public:
  PerlinNoiseColumns(const float* xs, size_t count);
  size_t Count() const { return count; }

  // The hashes of the lattice row last used: one for each columns object and each thread
  // that makes its rows.
  struct RowCache {
    int latticeRow = -1;
    std::vector<uint32_t> hashes;  // the four corner hashes of each column, a byte each
  };
  void Row(float y, float* out, RowCache& cache) const;

 private:
  size_t count = 0, padded = 0;
  bool lanes = true;                   // every column near enough for the lane arithmetic
  std::vector<float> xs, xf, xg, u;    // padded to a whole number of lanes
  std::vector<int32_t> cell;           // the lattice column, 0..255
  std::vector<int32_t> cells;          // the distinct lattice columns used
};

}  // namespace kestrin
