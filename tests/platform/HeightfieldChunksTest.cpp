#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/backends/bullet/Heightfield.h"

using namespace kestrin;

namespace {
// Bullet's own accelerator, opened up for comparison.
class BulletsOwn : public btHeightfieldTerrainShape {
 public:
  using btHeightfieldTerrainShape::btHeightfieldTerrainShape;
  const btAlignedObjectArray<Range>& Grid() const { return m_vboundsGrid; }
  int Across() const { return m_vboundsGridWidth; }
  int Down() const { return m_vboundsGridLength; }
};
}  // namespace

// Sides on, just past and off the chunk size, a lone peak on a shared chunk edge, and ground
// under zero: every chunk's range is the one Bullet would have built.
TEST(HeightfieldChunksTest, TheChunkRangesAreBulletsOwnAccelerator) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> height(-40.0f, 300.0f);
  for (int n : {2, 16, 17, 33, 40, 513}) {
    std::vector<float> h(static_cast<size_t>(n) * n);
    for (float& v : h) v = height(random);
    if (n > 16) h[static_cast<size_t>(16) * n + 16] = 1000.0f;  // on four chunks' shared corner
    BulletsOwn bullet(n, n, h.data(), -40.0f, 1000.0f, 1, false);
    bullet.buildAccelerator(16);
    const HeightfieldChunks ours = ChunkRangesOf(h.data(), n, 16);
    ASSERT_EQ(ours.Across, bullet.Across()) << n;
    ASSERT_EQ(ours.Down, bullet.Down()) << n;
    ASSERT_EQ(static_cast<int>(ours.Ranges.size()), bullet.Grid().size()) << n;
    for (int i = 0; i < bullet.Grid().size(); ++i) {
      EXPECT_EQ(ours.Ranges[i].min, bullet.Grid()[i].min) << "side " << n << " chunk " << i;
      EXPECT_EQ(ours.Ranges[i].max, bullet.Grid()[i].max) << "side " << n << " chunk " << i;
    }
    float lowest = h[0], highest = h[0];
    for (float v : h) lowest = std::min(lowest, v), highest = std::max(highest, v);
    EXPECT_EQ(ours.Lowest, lowest);
    EXPECT_EQ(ours.Highest, highest);
  }
}
