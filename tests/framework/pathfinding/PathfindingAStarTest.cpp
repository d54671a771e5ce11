/*
 * Tests two A* searches, one over a matrix of tile objects and one over a matrix of ints, on small
 * drawn boards and on seeded random grids. Board turns one drawing into both representations, so
 * the same case can feed either search and the two paths can be compared cell by cell. Paths come
 * back with the destination first and the source last. Fixed boards pin exact paths, scores and
 * log messages, while the random test measures four-direction paths against an independent
 * breadth-first search. Tile results point into the board's cells, so the board has to outlive
 * them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "framework/pathfinding/PathfindingAStar.h"
#include "framework/pathfinding/PathfindingAStarClassic.h"

using engine::ELogLevel;
using engine::LogCapture;
using engine::Vector2Int;
using framework::Matrix;
using framework::PathfindingAStar;
using framework::PathfindingAStarClassic;
using ITile = framework::PathfindingAStar::ITile;

namespace {

using Tile = framework::PathfindingAStar::PlainTile;

// A grid drawn in text, '#' for obstacles.
struct Board {
  // The column count comes from the first row, so there must be at least one row and no later row
  // may be shorter. {".#.", "##."} gives 2 rows and 3 columns.
  explicit Board(const std::vector<std::string>& rows)
      : cells(static_cast<int>(rows.size()), static_cast<int>(rows[0].size())),
        tiles(static_cast<int>(rows.size()), static_cast<int>(rows[0].size())),
        values(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()), 1) {
    for (int r = 0; r < cells.GetRows(); ++r) {
      for (int c = 0; c < cells.GetColumns(); ++c) {
        bool obstacle = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == '#';
        cells(r, c).SetIsObstacle(obstacle);
        // The search works on pointers into cells, so results can be inspected afterwards through
        // either matrix.
        tiles(r, c) = &cells(r, c);
        values(r, c) = obstacle ? 0 : 1;
      }
    }
  }
  Matrix<Tile> cells;
  Matrix<ITile*> tiles;
  Matrix<int> values;  // the same grid for the classic form: 0 is an obstacle
};

// Each cell is drawn on its own, so the share is an expected value and not an exact count: 0.3 on
// a 10 x 10 grid gives about 30 obstacles. One draw is used per cell, which makes the later draws
// of a seeded test depend on the grid's size.
std::vector<std::string> RandomRows(int rows, int columns, float obstacleShare) {
  std::vector<std::string> out(static_cast<std::size_t>(rows), std::string(static_cast<std::size_t>(columns), '.'));
  for (auto& row : out)
    for (char& cell : row)
      if (engine::Random::Range(0.0f, 1.0f) < obstacleShare) cell = '#';
  return out;
}

// Puts the row in x and the column in y, the convention of all the coordinates here. The numbers
// are read from the tiles, so they mean something only after a search has numbered them.
std::vector<Vector2Int> Cells(const std::vector<ITile*>& path) {
  std::vector<Vector2Int> out;
  for (const ITile* tile : path) out.emplace_back(tile->GetRow(), tile->GetColumn());
  return out;
}

// Steps of one cell (diagonal ones too when allowed), never onto an obstacle.
void ExpectWalkable(const std::vector<Vector2Int>& path, const Matrix<int>& values, bool diagonal) {
  for (std::size_t k = 0; k < path.size(); ++k) {
    EXPECT_NE(values(path[k].x, path[k].y), 0) << "obstacle at step " << k;
    if (k == 0) continue;
    Vector2Int d = path[k] - path[k - 1];
    int manhattan = std::abs(d.x) + std::abs(d.y);
    // From {1,1} to {2,2} the difference is (1,1): the sum is 2, so it passes only through the
    // diagonal branch. A repeated cell has sum 0 and a jump of two cells in a row has sum 2 with
    // one zero part, so both fail.
    bool ok = manhattan == 1 || (diagonal && std::abs(d.x) == 1 && std::abs(d.y) == 1);
    EXPECT_TRUE(ok) << "step " << k << " jumps by (" << d.x << ", " << d.y << ")";
  }
}

// Four-direction shortest path length in steps, -1 when there is none.
int BreadthFirstSteps(const Matrix<int>& values, Vector2Int from, Vector2Int to) {
  // The distance matrix is also the visited mark: -1 is unreached, and the 0 at the start keeps
  // the search from entering it again.
  Matrix<int> steps(values.GetRows(), values.GetColumns(), -1);
  std::deque<Vector2Int> queue{from};
  steps(from.x, from.y) = 0;
  const Vector2Int moves[] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
  while (!queue.empty()) {
    Vector2Int at = queue.front();
    queue.pop_front();
    for (Vector2Int m : moves) {
      Vector2Int n = at + m;
      // Contains has to come first, because the two reads after it index the matrices with n. A
      // cell already numbered is skipped, since breadth-first order reaches each cell by a
      // shortest route the first time.
      if (!values.Contains(n.x, n.y) || values(n.x, n.y) == 0 || steps(n.x, n.y) >= 0) continue;
      steps(n.x, n.y) = steps(at.x, at.y) + 1;
      queue.push_back(n);
    }
  }
  return steps(to.x, to.y);
}

}  // namespace

TEST(PathfindingAStar, StraightRowAndTheBookkeepingItLeaves) {
  Board board({"....."});
  PathfindingAStar search;
  std::vector<ITile*> result;
  ASSERT_TRUE(search.Search(board.tiles, 0, 0, 0, 2, result));
  EXPECT_EQ(Cells(result), (std::vector<Vector2Int>{{0, 2}, {0, 1}, {0, 0}}));
  // The parents chain the path; the search stopped on first sight of the destination, so neither it
  // nor anything beyond it was scored.
  EXPECT_EQ(result[0]->GetParent(), result[1]);
  EXPECT_EQ(result[2]->GetParent(), nullptr);
  // The source costs nothing to reach and its null parent ends the chain. The middle cell is one
  // step from either end, hence G 1 and H 1.
  EXPECT_EQ(result[2]->GetF(), 0.0f);
  EXPECT_EQ(result[1]->GetG(), 1.0f);
  EXPECT_EQ(result[1]->GetH(), 1.0f);
  EXPECT_EQ(result[0]->GetF(), PathfindingAStar::UNREACHED);
  EXPECT_EQ(board.cells(0, 4).GetF(), PathfindingAStar::UNREACHED);
  EXPECT_EQ(board.cells(0, 4).GetRow(), 0);
  EXPECT_EQ(board.cells(0, 4).GetColumn(), 4);

  // The tile form reads the end points from the tiles, which the last search numbered.
  ASSERT_TRUE(search.Search(board.tiles, board.cells(0, 4), board.cells(0, 1), result));
  EXPECT_EQ(Cells(result), (std::vector<Vector2Int>{{0, 1}, {0, 2}, {0, 3}, {0, 4}}));
}

TEST(PathfindingAStar, FailuresLeaveTheResultAndLogOnlyBadEndPoints) {
  Board board({".#.", "##."});
  struct Case {
    Vector2Int src, dest;
    const char* message;  // nullptr: no path, nothing logged
  };
  // The board has 2 rows and 3 columns, so column 3 and row 2 are the first values out of range.
  // In the first case both ends are open, but (0,0) is walled in by (0,1) and (1,0), so the search
  // really runs and comes back without a path.
  const Case cases[] = {
      {{0, 0}, {0, 2}, nullptr},
      {{-1, 0}, {0, 2}, "Source is invalid"},
      {{0, 3}, {0, 2}, "Source is invalid"},
      {{0, 0}, {2, 0}, "Destination is invalid"},
      {{0, 0}, {0, 1}, "Source or the destination is obstacle"},
      {{1, 0}, {0, 0}, "Source or the destination is obstacle"},
      {{0, 2}, {0, 2}, "We are already at the destination"},
  };
  for (bool classic : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (classic ? "classic " : "tiles ") << c.src.x << "," << c.src.y << " -> "
                                      << c.dest.x << "," << c.dest.y);
      // A new capture for each case keeps one case's messages out of the next.
      LogCapture log;
      bool found;
      if (classic) {
        PathfindingAStarClassic search;
        // The cell {7,7} lies off the board, so finding it unchanged shows that a failed search
        // neither clears the result nor appends to it. The marker tile does the same job in the
        // other branch.
        std::vector<Vector2Int> result{{7, 7}};
        found = search.Search(board.values, c.src.x, c.src.y, c.dest.x, c.dest.y, result);
        EXPECT_EQ(result, (std::vector<Vector2Int>{{7, 7}}));
      } else {
        PathfindingAStar search;
        Tile marker;
        std::vector<ITile*> result{&marker};
        found = search.Search(board.tiles, c.src.x, c.src.y, c.dest.x, c.dest.y, result);
        EXPECT_EQ(result, std::vector<ITile*>{&marker});
      }
      EXPECT_FALSE(found);
      if (c.message == nullptr) {
        EXPECT_TRUE(log.Lines().empty());
      } else {
        // Comparing the whole list of errors also fails when a second error is logged after the
        // expected one.
        EXPECT_EQ(log.Lines(ELogLevel::Error), std::vector<std::string>{c.message});
      }
    }
  }
}

TEST(PathfindingAStar, ObstacleEndPointsCanBeExempted) {
  // A matching board: the two end tiles are pieces themselves.
  Board board({"#..#", "####"});
  PathfindingAStar search;
  // Both end tiles are '#', which is refused with an error unless this flag is set. Only the end
  // points are exempt: the path still has to run through the two open cells between them.
  search.ConsiderSourceDestTileIsNotObstacle = true;
  std::vector<ITile*> result;
  ASSERT_TRUE(search.Search(board.tiles, 0, 0, 0, 3, result));
  EXPECT_EQ(Cells(result), (std::vector<Vector2Int>{{0, 3}, {0, 2}, {0, 1}, {0, 0}}));

  PathfindingAStarClassic classic;
  classic.ConsiderSourceDestTileIsNotObstacle = true;
  std::vector<Vector2Int> cells;
  ASSERT_TRUE(classic.Search(board.values, 0, 3, 0, 0, cells));
  EXPECT_EQ(cells, (std::vector<Vector2Int>{{0, 0}, {0, 1}, {0, 2}, {0, 3}}));
}

TEST(PathfindingAStar, DiagonalDestinationEndsTheSearchBetweenTwoObstacles) {
  Board board({".#", "#."});
  PathfindingAStar search;
  std::vector<ITile*> result;
  // With four directions the only neighbours of (0,0) are (0,1) and (1,0), both obstacles. With
  // diagonals the step to (1,1) is taken although it squeezes between those two.
  EXPECT_FALSE(search.Search(board.tiles, 0, 0, 1, 1, result));

  search.CrossMove = true;
  ASSERT_TRUE(search.Search(board.tiles, 0, 0, 1, 1, result));
  EXPECT_EQ(Cells(result), (std::vector<Vector2Int>{{1, 1}, {0, 0}}));

  PathfindingAStarClassic classic;
  classic.CrossMove = true;
  std::vector<Vector2Int> cells;
  ASSERT_TRUE(classic.Search(board.values, 1, 1, 0, 0, cells));
  EXPECT_EQ(cells, (std::vector<Vector2Int>{{0, 0}, {1, 1}}));
}

TEST(PathfindingAStar, EightDirectionsTakeTheDiagonalOnOpenGround) {
  Board board({".....", ".....", ".....", "....."});
  PathfindingAStar search;
  search.CrossMove = true;
  std::vector<ITile*> result;
  ASSERT_TRUE(search.Search(board.tiles, 0, 0, 3, 3, result));
  EXPECT_EQ(Cells(result), (std::vector<Vector2Int>{{3, 3}, {2, 2}, {1, 1}, {0, 0}}));
  // result[1] is (2,2), two diagonal steps from the source. Its estimate is the straight-line
  // distance to (3,3), the root of 1 + 1.
  EXPECT_FLOAT_EQ(result[1]->GetG(), 2 * PathfindingAStar::DIAGONAL_COST);
  EXPECT_FLOAT_EQ(result[1]->GetH(), std::sqrt(2.0f));
}

TEST(PathfindingAStar, ClassicRoundsACornerAndEndsOnTheSource) {
  Board board({"....", "###.", "...."});
  PathfindingAStarClassic classic;
  std::vector<Vector2Int> cells;
  ASSERT_TRUE(classic.Search(board.values, 0, 0, 2, 0, cells));
  EXPECT_EQ(cells.front(), Vector2Int(2, 0));
  EXPECT_EQ(cells.back(), Vector2Int(0, 0));
  // The wall leaves only the last column open: 4 cells along the top row, 1 in the gap and 4 back
  // along the bottom row.
  EXPECT_EQ(cells.size(), 9u);
  ExpectWalkable(cells, board.values, false);
  // In the classic form the source is its own parent, where the tile form marks it with a null
  // parent.
  EXPECT_EQ(classic.GetTile(0, 0).ParentRow, 0);
  EXPECT_EQ(classic.GetTile(0, 0).ParentColumn, 0);

  // Another obstacle value turns the grid around: now only the old wall is open.
  classic.ObstacleValue = 1;
  LogCapture log;
  EXPECT_FALSE(classic.Search(board.values, 0, 0, 2, 0, cells));
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "Source or the destination is obstacle"));
  // cells still holds the nine cells of the first search, so the exact match also shows that a
  // successful search replaces the old contents.
  ASSERT_TRUE(classic.Search(board.values, 1, 0, 1, 2, cells));
  EXPECT_EQ(cells, (std::vector<Vector2Int>{{1, 2}, {1, 1}, {1, 0}}));
}

TEST(PathfindingAStar, RandomGridsBothFormsAgreeAndFourDirectionPathsAreShortest) {
  // The fixed seed makes the run repeatable. Adding, removing or reordering a draw below changes
  // all the grids that follow it.
  engine::Random::InitState(99);
  PathfindingAStar search;
  PathfindingAStarClassic classic;
  int found = 0;
  for (int trial = 0; trial < 60; ++trial) {
    int rows = engine::Random::Range(2, 30);
    int columns = engine::Random::Range(2, 30);
    Board board(RandomRows(rows, columns, 0.3f));
    Vector2Int src{engine::Random::Range(0, rows), engine::Random::Range(0, columns)};
    Vector2Int dest{engine::Random::Range(0, rows), engine::Random::Range(0, columns)};
    // Equal end points are refused with an error, so such a trial has nothing to compare.
    if (src == dest) continue;
    // The ends are opened in both representations together, otherwise the two searches would be
    // given different grids.
    board.cells(src.x, src.y).SetIsObstacle(false);
    board.cells(dest.x, dest.y).SetIsObstacle(false);
    board.values(src.x, src.y) = 1;
    board.values(dest.x, dest.y) = 1;
    // Both search objects live through all the trials, so grids of changing size also show whether
    // anything from an earlier search leaks into the next.
    for (bool cross : {false, true}) {
      SCOPED_TRACE(testing::Message() << "trial " << trial << (cross ? " eight" : " four"));
      search.CrossMove = cross;
      classic.CrossMove = cross;
      std::vector<ITile*> tiles;
      std::vector<Vector2Int> cells;
      bool a = search.Search(board.tiles, src.x, src.y, dest.x, dest.y, tiles);
      bool b = classic.Search(board.values, src.x, src.y, dest.x, dest.y, cells);
      ASSERT_EQ(a, b);
      int steps = BreadthFirstSteps(board.values, src, dest);
      // The yardstick knows only four moves. With diagonals a path may exist where it reports -1,
      // so its answer is compared in the four-direction mode alone.
      if (!cross) {
        ASSERT_EQ(a, steps >= 0);
      }
      if (!a) continue;
      ++found;
      // The paths must be the same cell for cell and not merely equally long, so both forms have
      // to break ties between equal scores in the same way.
      EXPECT_EQ(Cells(tiles), cells);
      EXPECT_EQ(cells.front(), dest);
      EXPECT_EQ(cells.back(), src);
      ExpectWalkable(cells, board.values, cross);
      if (!cross) {
        EXPECT_EQ(static_cast<int>(cells.size()) - 1, steps);
      }
    }
  }
  // At most 120 searches can succeed, two for each of 60 trials. The lower bound keeps the test
  // from passing on grids where hardly any path was checked.
  EXPECT_GT(found, 40);
}
