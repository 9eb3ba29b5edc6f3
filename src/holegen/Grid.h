#pragma once
// Spatial hash over the x-z plane, so the trees near a flying disc are found without looking
// at all of them.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "holegen/GridValue.h"

namespace kestrin {

class Grid {
 public:
  using Value = std::shared_ptr<GridValue>;

  Grid(int max, int cellSize);

  int Hash(float x, float z) const;
  // Files v under its Id in the cell of its position, moving it out of its old cell.
  void Set(const Value& v);
  // Every value in the cells around (x, z), about a 3 x 3 block of cells.
  std::vector<Value> Neighbors(float x, float z) const;
  std::vector<int> CellsWithinBounds(float x, float z) const;
  std::vector<Value> GridValuesInCell(int cell) const;
  int Count() const { return static_cast<int>(objectIndex.size()); }

  int Width() const { return width; }
  int CellSize() const { return cellSize; }
  // The cell a value is filed in, or -1.
  int CellOf(const std::string& id) const;

 private:
  std::map<int, std::map<std::string, Value>> cells;
  std::unordered_map<std::string, Value> objectIndex;
  std::unordered_map<std::string, int> cellsIndex;
  int max;
  int cellSize;
  float convFactor;
  int width;
};

}  // namespace kestrin
