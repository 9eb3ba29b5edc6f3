#pragma once
// The tree map: a cellular automaton that grows woods (1) and open ground (0), one cell per
// terrain unit, with fairways carved along the lines from tee to basket.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Random.h"
#include "platform/WorkerPool.h"
#include "platform/render/Texture.h"

namespace kestrin {

class TreeMapper : public Component {
 public:
  struct Coord {
    int TileX = 0;
    int TileY = 0;  // the terrain z
    friend bool operator==(const Coord&, const Coord&) = default;
  };

  int Width = 512;
  int Height = 512;
  std::string Seed;
  bool UseRandomSeed = false;
  bool VaryFairwayWidth = false;
  bool DrawActualFairways = false;
  // Lines to carve, tee cell to basket cell, in insertion order.
  std::vector<std::pair<Coord, Coord>> TeeBasketCoords;
  std::shared_ptr<Texture> HoleImage;
  int RandomFillPercent = 45;
  // Where the fill, the smoothing and the image may spread their bands; none runs them here.
  // The map comes out the same either way.
  WorkerPool* Workers = nullptr;

  void GenerateHole(int fairwayWidthMin, int fairwayWidthMax);
  void RandomFillMap(int fairwayWidthMin, int fairwayWidthMax);
  void SmoothMap();
  // `passes` passes of SmoothMap; on several threads each pass follows the one before it two
  // columns behind, so every cell still sees what one pass after the other would show it.
  void SmoothMapPasses(int passes);
  int GetSurroundingWallCount(int gridX, int gridY) const;
  static std::vector<Coord> GetLine(Coord from, Coord to);
  void DrawCircle(Coord c, int r);
  void FillImage();

  // Adds a line unless one from the same tee cell exists (a map keyed by the tee cell).
  void AddLine(Coord from, Coord to);
  int Cell(int x, int z) const { return map[static_cast<size_t>(x) * Height + z]; }
  const std::vector<int>& Cells() const { return map; }

 private:
  // One column of a smoothing pass, in place (columns left of it already done).
  void SmoothColumn(int x);
  void InRows(int rows, const std::function<void(int first, int last)>& band);

  std::vector<int> map;  // [x][z]
  Random rand;
};

}  // namespace kestrin
