#pragma once
// The terrain's Bullet heightfield, with its ray accelerator filled by our own loop: Bullet's
// buildAccelerator reads each of the quarter million samples through a virtual call, and the
// terrain is rebuilt with every hole.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <vector>

namespace kestrin {

// The lowest and highest sample of every square of `chunk` samples a side and the row and
// column past it (neighbouring squares share an edge), chunk x + z * Across; what Bullet's
// accelerator holds for the same samples.
struct HeightfieldChunks {
  int Chunk = 16, Across = 0, Down = 0;
  std::vector<btHeightfieldTerrainShape::Range> Ranges;
  float Lowest = 0, Highest = 0;  // over the whole field
};

// `heights` holds n x n samples, row z after row z; n at least 1.
HeightfieldChunks ChunkRangesOf(const float* heights, int n, int chunk = 16);

class ChunkedHeightfield : public btHeightfieldTerrainShape {
 public:
  using btHeightfieldTerrainShape::btHeightfieldTerrainShape;
  // In place of buildAccelerator(chunks.Chunk), for the samples the shape was made on.
  void SetChunks(const HeightfieldChunks& chunks);
};

}  // namespace kestrin
