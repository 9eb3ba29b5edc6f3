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

// What the streaming sees: the cells in rising order, each cell's values in the order of their
// Ids as text ("tree_10" before "tree_2"), whether filed one by one or a build's trees at once.
TEST(Grid, ValuesFiledAtOnceLieWhereAndInTheOrderSetGivesThem) {
  struct Case {
    const char* id;
    float x, z;
  } cases[] = {{"tree_2", 50, 50},   {"tree_10", 51, 52}, {"tree_1", 55, 49},  {"tree_3", 60, 50},
               {"tree_0", 511, 40},  {"tree_11", 3, 47},  {"tree_4", -20, 8}, {"tree_5", 600, 600},
               {"tree_12", 52, 53.5f}};
  Grid one(512, 7), all(512, 7);
  std::vector<Grid::Value> values;
  for (const Case& c : cases) {
    one.Set(Tree(c.id, c.x, c.z));
    values.push_back(Tree(c.id, c.x, c.z));
  }
  all.SetNew(values);
  auto ids = [](const std::vector<Grid::Value>& v) {
    std::vector<std::string> out;
    for (auto& x : v) out.push_back(x->Id);
    return out;
  };
  EXPECT_EQ(all.Count(), one.Count());
  EXPECT_EQ(ids(all.GridValuesInCell(all.Hash(50, 50))), (std::vector<std::string>{"tree_1", "tree_10", "tree_12", "tree_2"}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(all.CellOf(c.id), one.CellOf(c.id));
    EXPECT_EQ(all.CellOf(c.id), all.Hash(c.x, c.z));
    EXPECT_EQ(ids(all.GridValuesInCell(all.Hash(c.x, c.z))), ids(one.GridValuesInCell(one.Hash(c.x, c.z))));
    EXPECT_EQ(ids(all.Neighbors(c.x + 1, c.z - 1)), ids(one.Neighbors(c.x + 1, c.z - 1)));
  }
  EXPECT_EQ(ids(all.Neighbors(56, 50)), (std::vector<std::string>{"tree_1", "tree_10", "tree_12", "tree_2", "tree_3"}));
}

// A value filed at once is moved and replaced by Set like any other, off the map and back too.
TEST(Grid, SetMovesAndReplacesValuesFiledAtOnce) {
  Grid g(512, 7);
  auto a = Tree("tree_0", 50, 50);
  g.SetNew({a, Tree("tree_1", 50, 50), Tree("tree_2", 100, 100)});
  a->Position = vec3(-40, 0, 700);  // a cell of no position on the map
  g.Set(a);
  EXPECT_EQ(g.Count(), 3);
  EXPECT_EQ(g.CellOf("tree_0"), g.Hash(-40, 700));
  EXPECT_EQ(Ids(g.GridValuesInCell(g.Hash(50, 50))), (std::set<std::string>{"tree_1"}));
  EXPECT_EQ(Ids(g.GridValuesInCell(g.Hash(-40, 700))), (std::set<std::string>{"tree_0"}));
  a->Position = vec3(100, 0, 101);
  g.Set(a);
  EXPECT_TRUE(g.GridValuesInCell(g.Hash(-40, 700)).empty());
  EXPECT_EQ(Ids(g.Neighbors(100, 100)), (std::set<std::string>{"tree_0", "tree_2"}));
  // Another value under a filed Id takes its place.
  auto twin = Tree("tree_2", 100, 100);
  g.Set(twin);
  EXPECT_EQ(g.Count(), 3);
  auto cell = g.GridValuesInCell(g.Hash(100, 100));
  ASSERT_EQ(cell.size(), 2u);
  EXPECT_EQ(cell[1], twin);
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
