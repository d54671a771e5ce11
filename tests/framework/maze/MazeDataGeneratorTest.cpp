/*
 * Generates mazes from fixed seeds and checks them by structure: walls agree between neighbours,
 * the passages form no loop, and the source shares a set with each destination. Helpers do the
 * structural checks and reduce a maze to one number, so that two mazes or two moments can be
 * compared. The generator draws from the shared Random state, so a test that depends on the
 * carving seeds it right before calling Generate. The disjoint sets left by the generation tell
 * which cells can reach each other, and Pathfinding is checked against them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "framework/maze/MazeDataGenerator.h"

using engine::ELogLevel;
using engine::LogCapture;
using engine::Random;
using engine::Vector2Int;
using framework::MazeDataGenerator;
using EPoint = framework::MazeDataGenerator::EPoint;
using Data = framework::MazeDataGenerator::Data;

namespace {

// Counts the right and bottom walls only, so that a wall shared by two cells counts once. In a 1
// by 2 maze with the middle wall down, the left cell adds 1 for its right side and the right
// cell's open left side is not looked at, giving 1.
int WallsDown(const MazeDataGenerator& maze) {
  int count = 0;
  for (const Data& cell : maze.GetCells()) count += !cell.WallRight + !cell.WallBottom;
  return count;
}

// Every wall shared by two cells reads the same from both sides, and the border stays closed.
void ExpectWallsConsistent(const MazeDataGenerator& maze) {
  // An ASSERT here leaves this helper only; the calling test carries on after the failure.
  for (int i = 0; i < maze.GetRow(); ++i) {
    for (int j = 0; j < maze.GetColumn(); ++j) {
      const Data& cell = maze.GetCell(i, j);
      ASSERT_EQ(cell.Row, i);
      ASSERT_EQ(cell.Column, j);
      // Cells are numbered row by row: in a maze of 7 columns, cell (2, 3) has index 7 * 2 + 3 =
      // 17.
      ASSERT_EQ(cell.Index, maze.GetColumn() * i + j);
      if (i == 0) {
        ASSERT_TRUE(cell.WallTop);
      }
      if (j == 0) {
        ASSERT_TRUE(cell.WallLeft);
      }
      if (i == maze.GetRow() - 1) {
        ASSERT_TRUE(cell.WallBottom);
      }
      if (j == maze.GetColumn() - 1) {
        ASSERT_TRUE(cell.WallRight);
      }
      // Looking only right and down still compares each inner wall once, and the bound keeps
      // GetCell inside the grid.
      if (j + 1 < maze.GetColumn()) {
        ASSERT_EQ(cell.WallRight, maze.GetCell(i, j + 1).WallLeft) << i << "," << j;
      }
      if (i + 1 < maze.GetRow()) {
        ASSERT_EQ(cell.WallBottom, maze.GetCell(i + 1, j).WallTop) << i << "," << j;
      }
    }
  }
}

// The path runs from `dest` to `source`, each step through a wall that is down, never twice through a cell.
void ExpectWalkablePath(const std::vector<Data>& path, Vector2Int source, Vector2Int dest) {
  // front() and back() below are undefined on an empty vector, so the helper has to stop here.
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(Vector2Int(path.front().Row, path.front().Column), dest);
  EXPECT_EQ(Vector2Int(path.back().Row, path.back().Column), source);
  std::set<int> seen;
  for (std::size_t k = 0; k < path.size(); ++k) {
    // insert reports false in `second` when the index was already there, which means the path came
    // back to a cell.
    EXPECT_TRUE(seen.insert(path[k].Index).second) << "cell " << path[k].Index << " twice";
    if (k == 0) continue;
    const Data& a = path[k - 1];
    const Data& b = path[k];
    // Rows grow downwards, so dr == -1 is a step up: it needs the top wall of the earlier cell and
    // the bottom wall of the later one down. Both sides are checked, as each cell stores its own
    // copy of the shared wall.
    int dr = b.Row - a.Row;
    int dc = b.Column - a.Column;
    if (dr == -1 && dc == 0)
      EXPECT_TRUE(!a.WallTop && !b.WallBottom);
    else if (dr == 1 && dc == 0)
      EXPECT_TRUE(!a.WallBottom && !b.WallTop);
    else if (dr == 0 && dc == 1)
      EXPECT_TRUE(!a.WallRight && !b.WallLeft);
    else if (dr == 0 && dc == -1)
      EXPECT_TRUE(!a.WallLeft && !b.WallRight);
    else
      ADD_FAILURE() << "step " << k << " is not to a neighbour";
  }
}

// Folds the walls into one number in cell order, so the same walls in another order normally give
// another value. Rows and columns are not part of it, and callers check those separately where
// they matter.
std::uint64_t Hash(const MazeDataGenerator& maze) {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a over the four walls of every cell
  for (const Data& cell : maze.GetCells()) {
    // Packs the walls into four bits: a closed cell gives 1 + 2 + 4 + 8 = 15, and one open to the
    // right and below gives 1 + 8 = 9.
    unsigned walls =
        (cell.WallTop ? 1u : 0u) | (cell.WallRight ? 2u : 0u) | (cell.WallBottom ? 4u : 0u) | (cell.WallLeft ? 8u : 0u);
    // The unsigned product wraps modulo 2^64, which the hash relies on.
    h = (h ^ walls) * 1099511628211ull;
  }
  return h;
}

}  // namespace

TEST(MazeDataGenerator, ExtractPointTable) {
  struct Case {
    EPoint point;
    Vector2Int cell;
  };
  // With 5 rows and 4 columns the last row is 4 and the last column 3, while the centre is the
  // size halved and rounded down: 5 / 2 = 2 and 4 / 2 = 2. In the result x is the row and y the
  // column. A value outside the enum gives the top left cell.
  const Case cases[] = {
      {EPoint::TopLeft, {0, 0}},         {EPoint::TopCenter, {0, 2}},    {EPoint::TopRight, {0, 3}},
      {EPoint::MiddleLeft, {2, 0}},      {EPoint::MiddleCenter, {2, 2}}, {EPoint::MiddleRight, {2, 3}},
      {EPoint::BottomLeft, {4, 0}},      {EPoint::BottomCenter, {4, 2}}, {EPoint::BottomRight, {4, 3}},
      {static_cast<EPoint>(42), {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MazeDataGenerator::ExtractPoint(5, 4, c.point), c.cell) << static_cast<int>(c.point);
  }
}

TEST(MazeDataGenerator, TwoCellsEndWithOnlyTheWallBetweenThemDown) {
  Random::InitState(7);
  MazeDataGenerator maze;
  // The arguments are rows, columns, then row and column of the source and of the destination.
  // Only one inner wall exists, so the outcome is the same whatever the seed.
  ASSERT_TRUE(maze.Generate(1, 2, 0, 0, 0, 1));
  const Data& left = maze.GetCell(0, 0);
  const Data& right = maze.GetCell(0, 1);
  EXPECT_FALSE(left.WallRight);
  EXPECT_FALSE(right.WallLeft);
  EXPECT_TRUE(left.WallTop && left.WallBottom && left.WallLeft);
  EXPECT_TRUE(right.WallTop && right.WallBottom && right.WallRight);
  EXPECT_EQ(maze.GetSourceCell().Index, 0);
  ASSERT_EQ(maze.GetDestCount(), 1);
  EXPECT_EQ(maze.GetDestCell(0).Index, 1);
}

TEST(MazeDataGenerator, ConnectsEveryDestinationWithConsistentWallsAndNoLoop) {
  struct Case {
    int rows, columns;
    EPoint source;
    std::vector<EPoint> dests;
    int seed;
  };
  // The cases include a single cell whose source and destination coincide, single-row and
  // single-column mazes, and a list that names TopLeft twice. The repeated destination still
  // counts, so that case expects a count of 5.
  const Case cases[] = {
      {1, 1, EPoint::TopLeft, {EPoint::BottomRight}, 1},
      {1, 9, EPoint::TopLeft, {EPoint::TopRight}, 2},
      {9, 1, EPoint::BottomCenter, {EPoint::TopCenter}, 3},
      {12, 7, EPoint::TopLeft, {EPoint::BottomRight}, 4},
      {20,
       20,
       EPoint::MiddleCenter,
       {EPoint::TopLeft, EPoint::TopRight, EPoint::BottomLeft, EPoint::BottomRight, EPoint::TopLeft},
       5},
      {31, 17, EPoint::BottomRight, {EPoint::MiddleLeft, EPoint::TopCenter}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << "x" << c.columns << " seed " << c.seed);
    // Seeding inside the loop keeps a case's maze independent of how many numbers earlier cases
    // drew.
    Random::InitState(c.seed);
    MazeDataGenerator maze;
    ASSERT_TRUE(maze.Generate(c.rows, c.columns, c.source, c.dests));
    ASSERT_EQ(maze.GetRow(), c.rows);
    ASSERT_EQ(maze.GetColumn(), c.columns);
    ASSERT_EQ(maze.GetCells().size(), static_cast<std::size_t>(c.rows * c.columns));
    ExpectWallsConsistent(maze);

    Vector2Int source = MazeDataGenerator::ExtractPoint(c.rows, c.columns, c.source);
    EXPECT_EQ(maze.GetSourceCell().Index, c.columns * source.x + source.y);
    ASSERT_EQ(maze.GetDestCount(), static_cast<int>(c.dests.size()));
    auto& sets = maze.GetSets();
    // Collects one root per separate set. A forest has as many edges as cells minus trees: a 12 by
    // 7 maze joined into one set has 84 - 1 = 83 walls down, and each further set means one fewer.
    // A higher count would reveal a loop.
    std::set<int> roots;
    for (const Data& cell : maze.GetCells()) roots.insert(sets.FindSet(cell.Index));
    // Each union joins two sets and takes down exactly one wall: a forest of passages.
    EXPECT_EQ(WallsDown(maze), c.rows * c.columns - static_cast<int>(roots.size()));

    for (int k = 0; k < maze.GetDestCount(); ++k) {
      Vector2Int dest = MazeDataGenerator::ExtractPoint(c.rows, c.columns, c.dests[static_cast<std::size_t>(k)]);
      EXPECT_EQ(maze.GetDestCell(k).Index, c.columns * dest.x + dest.y);
      // Being in one set is what makes the path required below: the sets are joined only where a
      // wall comes down.
      EXPECT_EQ(sets.FindSet(maze.GetDestCell(k).Index), sets.FindSet(maze.GetSourceCell().Index));
      auto path = maze.Pathfinding(c.source, c.dests[static_cast<std::size_t>(k)]);
      ASSERT_TRUE(path.has_value());
      ExpectWalkablePath(*path, source, dest);
    }
  }
}

// No seed is set, because with the source already joined to its destinations no wall is taken
// down. Repeated destinations are still kept, hence the count of 2.
TEST(MazeDataGenerator, NothingIsCarvedWithoutADestinationApartFromTheSource) {
  MazeDataGenerator maze;
  ASSERT_TRUE(maze.Generate(4, 4, EPoint::TopLeft, std::vector<EPoint>{}));
  EXPECT_EQ(WallsDown(maze), 0);
  ASSERT_TRUE(maze.Generate(4, 4, EPoint::TopLeft, std::vector<EPoint>{EPoint::TopLeft, EPoint::TopLeft}));
  EXPECT_EQ(WallsDown(maze), 0);
  EXPECT_EQ(maze.GetDestCount(), 2);
}

TEST(MazeDataGenerator, PathfindingOutsideOneSetReturnsNothing) {
  // A wide maze stops carving once its two left cells meet, leaving the far corner walled off.
  Random::InitState(11);
  MazeDataGenerator maze;
  ASSERT_TRUE(maze.Generate(2, 40, 0, 0, 1, 0));
  auto& sets = maze.GetSets();
  // The rest of the test needs the two corners in different sets, so it stops here if the seeded
  // maze happens to join them.
  ASSERT_NE(sets.FindSet(maze.GetCell(0, 0).Index), sets.FindSet(maze.GetCell(1, 39).Index));
  EXPECT_FALSE(maze.Pathfinding(0, 0, 1, 39).has_value());
  EXPECT_FALSE(maze.Pathfinding(1, 39, 0, 0).has_value());

  // A path from a cell to itself is that one cell, even where the cell cannot be reached from the
  // source.
  auto self = maze.Pathfinding(1, 39, 1, 39);
  ASSERT_TRUE(self.has_value());
  ASSERT_EQ(self->size(), 1u);
  EXPECT_EQ(self->front().Index, maze.GetCell(1, 39).Index);

  auto back = maze.Pathfinding(1, 0, 0, 0);
  ASSERT_TRUE(back.has_value());
  ExpectWalkablePath(*back, {1, 0}, {0, 0});
}

TEST(MazeDataGenerator, BadArgumentsAreLoggedAndKeepThePreviousMaze) {
  Random::InitState(3);
  MazeDataGenerator maze;
  ASSERT_TRUE(maze.Generate(6, 6, EPoint::TopLeft, std::vector<EPoint>{EPoint::BottomRight}));
  // Taken while the maze is good, to show later that the rejected calls left the walls as they
  // were.
  const std::uint64_t before = Hash(maze);

  LogCapture log;
  const int rows[] = {1, 2};
  const int columns[] = {1};
  // In turn: no rows, a source row below zero, a destination row of 5 where the last is 4, and
  // destination lists of unequal length. Each call logs one error, which makes the 4 counted
  // below.
  EXPECT_FALSE(maze.Generate(0, 5, 0, 0, 0, 1));
  EXPECT_FALSE(maze.Generate(5, 5, -1, 0, 0, 1));
  EXPECT_FALSE(maze.Generate(5, 5, 0, 0, 5, 1));
  EXPECT_FALSE(maze.Generate(5, 5, 0, 0, rows, columns));
  EXPECT_EQ(log.Count(ELogLevel::Error), 4);
  EXPECT_EQ(maze.GetRow(), 6);
  EXPECT_EQ(Hash(maze), before);

  log.Clear();
  EXPECT_FALSE(maze.Pathfinding(0, 0, 6, 0).has_value());
  EXPECT_EQ(log.Count(ELogLevel::Error), 1);
  // A maze that was never generated has no cells to search, so this is refused too. The log is not
  // cleared in between, so the count goes from 1 to 2.
  MazeDataGenerator empty;
  EXPECT_FALSE(empty.Pathfinding(EPoint::TopLeft, EPoint::BottomRight).has_value());
  EXPECT_EQ(log.Count(ELogLevel::Error), 2);
}

TEST(MazeDataGenerator, SameSeedGivesTheSameMaze) {
  const EPoint dests[] = {EPoint::BottomRight, EPoint::TopRight};
  Random::InitState(2024);
  MazeDataGenerator first;
  ASSERT_TRUE(first.Generate(16, 24, EPoint::TopLeft, dests));
  Random::InitState(2024);
  MazeDataGenerator second;
  ASSERT_TRUE(second.Generate(16, 24, EPoint::TopLeft, dests));
  // This form of std::equal takes the second range's length on trust; both mazes have 16 * 24 =
  // 384 cells.
  EXPECT_TRUE(std::equal(first.GetCells().begin(), first.GetCells().end(), second.GetCells().begin()));
  // Comparing two fresh mazes cannot notice a change that affects both alike. The recorded value
  // can, for instance when random numbers are drawn in another order.
  EXPECT_EQ(Hash(first), 14935813463043467090ull) << "recorded hash of the seeded maze";
}
