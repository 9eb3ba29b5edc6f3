#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "holegen/Grid.h"
#include "holegen/ObjectPool.h"

using namespace kestrin;

namespace {
Grid::Value Tree(const std::string& id, float x, float z) {
  auto v = std::make_shared<GridValue>();
  v->Id = id;
  v->Position = vec3(x, 0, z);
  return v;
}
std::set<std::string> Ids(const std::vector<Grid::Value>& values) {
  std::set<std::string> out;
  for (auto& v : values) out.insert(v->Id);
  return out;
}
}  // namespace

TEST(Grid, HashTruncatesTowardsZeroOverSeventyFourColumns) {
  Grid g(512, 7);
  EXPECT_EQ(g.Width(), 74);  // columns 0..73 cover x up to 517
  struct Case {
    float x, z;
    int cell;
  } cases[] = {{0, 0, 0},    {6.99f, 6.99f, 0},          {7, 0, 1},    {0, 7, 74},
               {511, 0, 73}, {20.5f, 14.2f, 2 + 74 * 2}, {-6.5f, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(g.Hash(c.x, c.z), c.cell) << c.x << "," << c.z;
}

TEST(Grid, NeighboursCoverTheThreeByThreeBlockAndNothingPastTheEdges) {
  Grid g(512, 7);
  g.Set(Tree("centre", 100, 100));
  g.Set(Tree("near", 107, 93));
  g.Set(Tree("far", 125, 100));
  g.Set(Tree("edge", 511, 40));
  g.Set(Tree("nextRow", 3, 47));  // would share the edge tree's cell with a 73-wide row
  EXPECT_EQ(Ids(g.Neighbors(101, 101)), (std::set<std::string>{"centre", "near"}));
  EXPECT_EQ(Ids(g.Neighbors(510, 40)), (std::set<std::string>{"edge"}));
  EXPECT_EQ(Ids(g.Neighbors(3, 47)), (std::set<std::string>{"nextRow"}));
  EXPECT_NE(g.CellOf("edge"), g.CellOf("nextRow"));
}

TEST(Grid, ProbesAtAndPastTheLastColumnNeverWrapIntoTheNextRow) {
  Grid g(512, 7);
  g.Set(Tree("edge", 511, 40));     // column 73, row 5
  g.Set(Tree("nextRow", 3, 47));    // column 0, row 6: where a column 74 of row 5 would land
  g.Set(Tree("secondCol", 9, 47));  // column 1, row 6: where a column 75 of row 5 would land
  struct Case {
    float x;
    std::set<int> columns;  // the columns the probe covers
    bool seesEdge;
  } cases[] = {
      {510, {71, 72, 73}, true},  // the last probe whose reach ends inside the grid
      {511, {72, 73}, true},     {517, {72, 73}, true}, {518, {73}, true},
      {524.9f, {73}, true},      {525, {}, false},      {600, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    std::set<int> columns, rows;
    for (int cell : g.CellsWithinBounds(c.x, 40)) {
      columns.insert(cell % g.Width());
      rows.insert(cell / g.Width());
    }
    EXPECT_EQ(columns, c.columns);
    if (!c.columns.empty()) {
      EXPECT_EQ(rows, (std::set<int>{4, 5, 6}));
    }
    EXPECT_EQ(Ids(g.Neighbors(c.x, 40)), c.seesEdge ? std::set<std::string>{"edge"} : std::set<std::string>{});
  }
}

TEST(Grid, NegativePositionsContributeNoCells) {
  Grid g(512, 7);
  for (int c : g.CellsWithinBounds(-30, -30)) ADD_FAILURE() << "cell " << c;
  auto cells = g.CellsWithinBounds(-3, 10);
  for (int c : cells) EXPECT_GE(c, 0);
  EXPECT_EQ(cells.size(), 3u);  // only the one column at x >= 0, three rows
}

TEST(Grid, SetMovesAValueAndTwinsAtOnePlaceKeepTheirOwnIds) {
  Grid g(512, 7);
  auto a = Tree("tree_0", 50, 50);
  g.Set(a);
  g.Set(Tree("tree_1", 50, 50));
  EXPECT_EQ(g.Count(), 2);
  EXPECT_EQ(g.GridValuesInCell(g.Hash(50, 50)).size(), 2u);
  int oldCell = g.CellOf("tree_0");
  a->Position = vec3(300, 0, 300);
  g.Set(a);
  EXPECT_EQ(g.Count(), 2);
  EXPECT_EQ(g.CellOf("tree_0"), g.Hash(300, 300));
  EXPECT_EQ(Ids(g.GridValuesInCell(oldCell)), (std::set<std::string>{"tree_1"}));
}

TEST(Grid, ASpacingOfZeroIsRefused) { EXPECT_THROW(Grid(512, 0), std::exception); }

TEST(ObjectPool, FirstInFirstOutAndABlankWhenEmpty) {
  ObjectPool<int> pool([] { return -1; });
  pool.Put(1);
  pool.Put(2);
  EXPECT_EQ(pool.Count(), 2);
  EXPECT_EQ(pool.Get(), 1);
  EXPECT_EQ(pool.Get(), 2);
  EXPECT_EQ(pool.Get(), -1);
  EXPECT_EQ(pool.Count(), 0);
}
