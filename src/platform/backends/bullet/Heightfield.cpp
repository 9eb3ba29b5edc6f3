/*
 * Finds the lowest and highest sample of every chunk of a height grid and hands them to a Bullet
 * heightfield as its ray accelerator. ChunkRangesOf works on the plain float array; SetChunks then
 * copies the ranges into the shape's own grid, so the HeightfieldChunks can be dropped afterwards.
 */
#include "platform/backends/bullet/Heightfield.h"

#include <algorithm>

namespace kestrin {

namespace {
// A row folded into the running lowest and highest of each column, on vector lanes.
[[gnu::target_clones("avx2", "default"), gnu::noinline]] void FoldRow(const float* __restrict row, int n,
                                                                       float* __restrict lo, float* __restrict hi) {
  for (int x = 0; x < n; ++x) {
    lo[x] = row[x] < lo[x] ? row[x] : lo[x];
    hi[x] = row[x] > hi[x] ? row[x] : hi[x];
  }
}
}  // namespace

HeightfieldChunks ChunkRangesOf(const float* h, int n, int chunk) {
  HeightfieldChunks c;
  c.Chunk = chunk;
  // Rounds up so that a partial chunk at the far edge counts: 33 samples in chunks of 16 give 3
  // across, the last holding sample 32 alone.
  c.Across = c.Down = (n + chunk - 1) / chunk;
  c.Ranges.resize(static_cast<size_t>(c.Across) * c.Down);
  std::vector<float> lo(n), hi(n);
  for (int cz = 0; cz < c.Down; ++cz) {
    // The + 1 takes in the next chunk's first row, as the cells between the two rows belong to
    // this chunk; the field's edge cuts it off.
    const int z0 = cz * chunk, z1 = std::min(z0 + chunk + 1, n);
    const float* first = h + static_cast<size_t>(z0) * n;
    std::copy(first, first + n, lo.begin());
    std::copy(first, first + n, hi.begin());
    for (int z = z0 + 1; z < z1; ++z) FoldRow(h + static_cast<size_t>(z) * n, n, lo.data(), hi.data());
    for (int cx = 0; cx < c.Across; ++cx) {
      const int x0 = cx * chunk, x1 = std::min(x0 + chunk + 1, n);
      btHeightfieldTerrainShape::Range r(lo[x0], hi[x0]);
      for (int x = x0 + 1; x < x1; ++x) {
        r.min = std::min(r.min, lo[x]);
        r.max = std::max(r.max, hi[x]);
      }
      c.Ranges[static_cast<size_t>(cx) + static_cast<size_t>(cz) * c.Across] = r;
    }
  }
  c.Lowest = c.Ranges.front().min;
  c.Highest = c.Ranges.front().max;
  for (const auto& r : c.Ranges) {
    c.Lowest = std::min(c.Lowest, r.min);
    c.Highest = std::max(c.Highest, r.max);
  }
  return c;
}

void ChunkedHeightfield::SetChunks(const HeightfieldChunks& chunks) {
  clearAccelerator();
  m_vboundsChunkSize = chunks.Chunk;
  m_vboundsGridWidth = chunks.Across;
  m_vboundsGridLength = chunks.Down;
  m_vboundsGrid.resize(static_cast<int>(chunks.Ranges.size()));
  for (size_t i = 0; i < chunks.Ranges.size(); ++i) m_vboundsGrid[static_cast<int>(i)] = chunks.Ranges[i];
}

}  // namespace kestrin
