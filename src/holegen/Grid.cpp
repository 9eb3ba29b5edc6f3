/*
 * Sorts positioned values into square cells so that those near a point can be found without
 * scanning all. Entries sit in one vector, and each cell is a list threaded through it by index,
 * ordered by Id, with -1 as the end. Cells outside the square array keep their heads in farHeads.
 * The index from Id to entry is rebuilt only when needed after a bulk insert.
 */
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
  heads.assign(static_cast<size_t>(width) * width, -1);
}

int Grid::Hash(float x, float z) const {
  // With cells of 7 and 74 columns, x = 15 and z = 8 give column 2, row 1, cell 76.
  return static_cast<int>(std::trunc(x * convFactor)) + width * static_cast<int>(std::trunc(z * convFactor));
}

int& Grid::Head(int cell) {
  if (cell >= 0 && static_cast<size_t>(cell) < heads.size()) return heads[static_cast<size_t>(cell)];
  // Creates an empty head for a new far cell so that Link can write to it; HeadOf only looks and
  // adds nothing.
  return farHeads.try_emplace(cell, -1).first->second;
}

int Grid::HeadOf(int cell) const {
  if (cell >= 0 && static_cast<size_t>(cell) < heads.size()) return heads[static_cast<size_t>(cell)];
  auto it = farHeads.find(cell);
  return it == farHeads.end() ? -1 : it->second;
}

// Into its cell's list before the first entry of a greater Id (the order a map by Id keeps).
void Grid::Link(int entry) {
  Entry& e = entries[static_cast<size_t>(entry)];
  // at points to the link to rewrite, either the head or some entry's next, so inserting at the
  // front needs no special case.
  int* at = &Head(e.cell);
  while (*at >= 0 && !(e.value->Id < entries[static_cast<size_t>(*at)].value->Id))
    at = &entries[static_cast<size_t>(*at)].next;
  e.next = *at;
  *at = entry;
}

void Grid::Unlink(int entry) {
  Entry& e = entries[static_cast<size_t>(entry)];
  int* at = &Head(e.cell);
  while (*at >= 0 && *at != entry) at = &entries[static_cast<size_t>(*at)].next;
  if (*at == entry) *at = e.next;
  e.next = -1;
  // Drops a far cell once it is empty, so moving values do not pile up dead heads.
  if (e.cell < 0 || static_cast<size_t>(e.cell) >= heads.size())
    if (auto far = farHeads.find(e.cell); far != farHeads.end() && far->second < 0) farHeads.erase(far);
}

const std::unordered_map<std::string, int>& Grid::Ids() const {
  if (idsStale) {
    ids.clear();
    ids.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) ids.emplace(entries[i].value->Id, static_cast<int>(i));
    idsStale = false;
  }
  return ids;
}

void Grid::Set(const Value& v) {
  if (!v) return;
  // The index must be current first, or an Id added by SetNew would look new and be entered twice.
  Ids();
  const int c = Hash(v->Position.x, v->Position.z);
  auto [it, fresh] = ids.try_emplace(v->Id, static_cast<int>(entries.size()));
  if (fresh) {
    entries.push_back(Entry{v, c, -1});
    Link(it->second);
    ++count;
    return;
  }
  Entry& e = entries[static_cast<size_t>(it->second)];
  e.value = v;
  if (e.cell != c) {
    // Unlink finds the list through e.cell, so the cell may change only afterwards.
    Unlink(it->second);
    e.cell = c;
    Link(it->second);
  }
}

// Does not look for existing Ids, so callers must pass only values whose Ids are not yet in the
// grid.
void Grid::SetNew(std::vector<Value> values) {
  entries.reserve(entries.size() + values.size());
  for (Value& v : values) {
    if (!v) continue;
    // Worked out before v is moved from.
    const int c = Hash(v->Position.x, v->Position.z);
    entries.push_back(Entry{std::move(v), c, -1});
    Link(static_cast<int>(entries.size()) - 1);
    ++count;
  }
  idsStale = true;
}

std::vector<int> Grid::CellsWithinBounds(float x, float z) const {
  std::set<int> found;
  int xHi = static_cast<int>(std::trunc(x + static_cast<float>(cellSize)));
  int zHi = static_cast<int>(std::trunc(z + static_cast<float>(cellSize)));
  // Steps one cell at a time from one cell below to one above: x = 10 with cells of 7 visits 3, 10
  // and 17, columns 0 to 2.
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

void Grid::AppendCell(int cell, std::vector<Value>& out) const {
  for (int i = HeadOf(cell); i >= 0; i = entries[static_cast<size_t>(i)].next)
    out.push_back(entries[static_cast<size_t>(i)].value);
}

std::vector<Grid::Value> Grid::GridValuesInCell(int cell) const {
  std::vector<Value> out;
  AppendCell(cell, out);
  return out;
}

// Returns whole cells, so some values may lie farther off than one cell size.
std::vector<Grid::Value> Grid::Neighbors(float x, float z) const {
  std::vector<Value> out;
  for (int cell : CellsWithinBounds(x, z)) AppendCell(cell, out);
  return out;
}

int Grid::CellOf(const std::string& id) const {
  const auto& index = Ids();
  auto it = index.find(id);
  return it == index.end() ? -1 : entries[static_cast<size_t>(it->second)].cell;
}

}  // namespace kestrin
