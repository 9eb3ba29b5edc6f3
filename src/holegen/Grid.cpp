#include "holegen/Grid.h"

#include <cmath>
#include <set>

#include "platform/Log.h"

namespace kestrin {

// The column count is max / cellSize + 1: a grid of 512 units in cells of 7 has 74 columns
// (0..73), and a row holding only 73 of them would let a tree near x = 511 share the cell
// number of the next row's first column, far away at x = 0.
Grid::Grid(int max, int cellSize)
    : max(max), cellSize(cellSize), convFactor(cellSize > 0 ? 1.0f / static_cast<float>(cellSize) : 0.0f) {
  if (cellSize <= 0 || max <= 0) throw Error("A grid needs a positive size and cell size.");
  width = max / cellSize + 1;
}

int Grid::Hash(float x, float z) const {
  return static_cast<int>(std::trunc(x * convFactor)) + width * static_cast<int>(std::trunc(z * convFactor));
}

void Grid::Set(const Value& v) {
  int c = Hash(v->Position.x, v->Position.z);
  if (auto [old, fresh] = cellsIndex.try_emplace(v->Id, c); !fresh && old->second != c) {
    if (auto cell = cells.find(old->second); cell != cells.end()) {
      cell->second.erase(v->Id);
      if (cell->second.empty()) cells.erase(cell);
    }
    old->second = c;
  }
  objectIndex[v->Id] = v;
  cells[c][v->Id] = v;
}

std::vector<int> Grid::CellsWithinBounds(float x, float z) const {
  std::set<int> found;
  int xHi = static_cast<int>(std::trunc(x + static_cast<float>(cellSize)));
  int zHi = static_cast<int>(std::trunc(z + static_cast<float>(cellSize)));
  for (int cx = static_cast<int>(std::trunc(x - static_cast<float>(cellSize))); cx <= xHi; cx += cellSize) {
    if (cx < 0) continue;
    int column = static_cast<int>(std::trunc(static_cast<float>(cx) * convFactor));
    if (column >= width) continue;  // past the last column would wrap into the next row
    for (int cz = static_cast<int>(std::trunc(z - static_cast<float>(cellSize))); cz <= zHi; cz += cellSize) {
      if (cz < 0) continue;
      found.insert(width * static_cast<int>(std::trunc(static_cast<float>(cz) * convFactor)) + column);
    }
  }
  return {found.begin(), found.end()};
}

std::vector<Grid::Value> Grid::GridValuesInCell(int cell) const {
  std::vector<Value> out;
  if (auto it = cells.find(cell); it != cells.end())
    for (auto& [id, v] : it->second) out.push_back(v);
  return out;
}

std::vector<Grid::Value> Grid::Neighbors(float x, float z) const {
  std::vector<Value> out;
  for (int cell : CellsWithinBounds(x, z)) {
    auto it = cells.find(cell);
    if (it == cells.end()) continue;
    for (auto& [id, v] : it->second) out.push_back(v);
  }
  return out;
}

int Grid::CellOf(const std::string& id) const {
  auto it = cellsIndex.find(id);
  return it == cellsIndex.end() ? -1 : it->second;
}

}  // namespace kestrin
