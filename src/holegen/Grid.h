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
  // Files v under its Id in the cell of its position, moving it out of its old cell; a value
  // of an Id already filed takes that one's place.
  void Set(const Value& v);
  // Files values whose Ids are new to the grid and to each other (a build's trees) in one go:
  // the cells and order Set gives them, without an Id lookup for every value.
  void SetNew(std::vector<Value> values);
  // Every value in the cells around (x, z), about a 3 x 3 block of cells: cell by cell in
  // rising cell order, each cell's values in the order of their Ids.
  std::vector<Value> Neighbors(float x, float z) const;
  std::vector<int> CellsWithinBounds(float x, float z) const;
  std::vector<Value> GridValuesInCell(int cell) const;
  int Count() const { return count; }

  int Width() const { return width; }
  int CellSize() const { return cellSize; }
  // The cell a value is filed in, or -1.
  int CellOf(const std::string& id) const;

 private:
  // A filed value; the entries of a cell form a list in the order of their Ids. Entries live
  // in one array and cells hold the index of their first, so filling and dropping a grid of
  // thousands of trees costs a few allocations, not several per tree.
  struct Entry {
    Value value;
    int cell = 0;
    int next = -1;
  };
  int& Head(int cell);
  int HeadOf(int cell) const;
  void Link(int entry);
  void Unlink(int entry);
  void AppendCell(int cell, std::vector<Value>& out) const;
  // The Id index, made on the first call that needs it after SetNew.
  const std::unordered_map<std::string, int>& Ids() const;

  std::vector<Entry> entries;
  std::vector<int> heads;       // cells 0 .. width * width - 1 (every position on the map)
  std::map<int, int> farHeads;  // the rest (positions off the map)
  mutable std::unordered_map<std::string, int> ids;
  mutable bool idsStale = false;
  int count = 0;
  int max;
  int cellSize;
  float convFactor;
  int width;
};

}  // namespace kestrin
