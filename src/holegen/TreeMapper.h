#pragma once
// The tree map: a cellular automaton that grows woods (1) and open ground (0), one cell per
// terrain unit, with fairways carved along the lines from tee to basket.
#include <cstdint>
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
  // Where the fill and the writing of the cells and the image may spread their bands beside
  // the smoothing walk; none runs them all here. The map comes out the same either way.
  WorkerPool* Workers = nullptr;

  // Fills the map at random (the border is woods), carves the fairways, smooths it four times
  // (each pass in place, column by column, every cell seeing the cells before it already
  // smoothed) and writes the cells and the image.
  void GenerateHole(int fairwayWidthMin, int fairwayWidthMax);
  static std::vector<Coord> GetLine(Coord from, Coord to);

  // Adds a line unless one from the same tee cell exists (a map keyed by the tee cell).
  void AddLine(Coord from, Coord to);
  int Cell(int x, int z) const { return map[static_cast<size_t>(x) * Height + z]; }
  const std::vector<int>& Cells() const { return map; }

 private:
  struct Disc {
    Coord Centre;
    int Radius = 0;
  };
  // The cells live as bits while the map is made, a column of Height bits at a time, with a
  // word of woods above and below every column and a column of woods left and right of the
  // map: the walls a cell beyond the border counts.
  uint64_t* Column(int x) { return &bits[static_cast<size_t>(x + 1) * stride + 1]; }
  void FillColumns(int first, int last, const Random& start);
  void CarveColumns(int first, int last);
  void SmoothColumn(int x);
  // The cells of block `block` (64 columns) and its bits as rows; then the image's rows.
  void WriteColumns(int block);
  void WriteRows(int first, int last);
  std::vector<Disc> PlanFairways(int min, int max);

  std::vector<int> map;  // [x][z]
  std::vector<uint64_t> bits;
  std::vector<uint64_t> rowBits;  // [z][x / 64]
  std::vector<Disc> discs;
  size_t stride = 0;  // words per column, the two walls included
  int words = 0;      // words of cells per column
  int rowWords = 0;   // words of cells per row
  uint64_t cut = 0;   // a cell's two draws below this make it woods
  Random rand;
};

}  // namespace kestrin
