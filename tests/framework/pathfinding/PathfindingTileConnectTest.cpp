/*
 * Checks a search that links two cells in four directions and prefers few turns over a short path.
 * Boards drawn as text carry their own end points, and each search returns the path, destination
 * first, with its turn count. The helpers recount the turns from the cells and follow the parent
 * links, so what is reported, what is returned and what the tiles hold can be compared. Fast mode
 * is checked for giving the same answer while leaving different data on the tiles.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Vector2Int.h"
#include "framework/pathfinding/PathfindingTileConnect.h"

using engine::ELogLevel;
using engine::LogCapture;
using engine::Vector2Int;
using framework::Matrix;
using framework::PathfindingTileConnect;
using EDirection = framework::PathfindingTileConnect::EDirection;
using ITile = framework::PathfindingTileConnect::ITile;
using TempTile = framework::PathfindingTileConnect::TempTile;

namespace {

// A board drawn in text: '#' is an obstacle, 'S' and 'D' the end points (free cells).
struct Board {
  // Sets the row and column on each tile itself, so the tile form of the search can be used on a
  // board that has not been searched before. Without 'S' or 'D' in the text, src and dest are left
  // as they were constructed, and such tests must pass their own end points.
  explicit Board(const std::vector<std::string>& rows)
      : cells(static_cast<int>(rows.size()), static_cast<int>(rows[0].size())),
        tiles(static_cast<int>(rows.size()), static_cast<int>(rows[0].size())) {
    for (int r = 0; r < cells.GetRows(); ++r) {
      for (int c = 0; c < cells.GetColumns(); ++c) {
        char ch = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
        cells(r, c).SetRow(r);
        cells(r, c).SetColumn(c);
        cells(r, c).SetIsObstacle(ch == '#');
        tiles(r, c) = &cells(r, c);
        if (ch == 'S') src = {r, c};
        if (ch == 'D') dest = {r, c};
      }
    }
  }
  bool Search(PathfindingTileConnect& search, std::vector<ITile*>& result, int& turns) {
    return search.Search(tiles, src.x, src.y, dest.x, dest.y, result, turns);
  }
  // Owns the tiles that the pointer grid refers to, and the returned paths point here as well, so
  // the board must outlive a result that is still being read.
  Matrix<TempTile> cells;
  Matrix<ITile*> tiles;
  Vector2Int src, dest;
};

std::vector<Vector2Int> Cells(const std::vector<ITile*>& path) {
  std::vector<Vector2Int> out;
  for (const ITile* tile : path) out.emplace_back(tile->GetRow(), tile->GetColumn());
  return out;
}

// Direction changes along a four-direction path; fails on a step that is not to a neighbour.
int CountTurns(const std::vector<Vector2Int>& path) {
  int turns = 0;
  Vector2Int last{0, 0};
  for (std::size_t k = 1; k < path.size(); ++k) {
    Vector2Int step = path[k] - path[k - 1];
    EXPECT_EQ(std::abs(step.x) + std::abs(step.y), 1) << "step " << k;
    // The first step has no direction before it and cannot be a turn. For (1,1), (0,1), (0,0) the
    // steps are (-1, 0) and (0, -1), which makes one turn; walking the path from the other end
    // gives the same number.
    if (k > 1 && step != last) ++turns;
    last = step;
  }
  return turns;
}

std::vector<ITile*> FollowParents(ITile* from) {
  std::vector<ITile*> out;
  // The limit ends the walk if the links form a loop. It lies far above the cell count of the
  // boards used here, so it cannot cut off a proper chain.
  for (ITile* tile = from; tile != nullptr && out.size() < 10000; tile = tile->GetParent()) out.push_back(tile);
  return out;
}

}  // namespace

TEST(PathfindingTileConnect, CalculateDirectionComparesRowsFirst) {
  struct Case {
    int srcRow, srcColumn, destRow, destColumn;
    EDirection direction;
  };
  // In the second and third cases both row and column differ, and the row decides: (2, 5) to (3,
  // 9) is TopToBottom although the column also grows. Columns count only within one row, and None
  // is left for equal cells.
  const Case cases[] = {
      {2, 5, 2, 1, EDirection::RightToLeft}, {2, 5, 3, 9, EDirection::TopToBottom},
      {2, 5, 1, 9, EDirection::BottomToTop}, {2, 5, 2, 6, EDirection::LeftToRight},
      {2, 5, 2, 5, EDirection::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathfindingTileConnect::CalculateDirection(c.srcRow, c.srcColumn, c.destRow, c.destColumn), c.direction)
        << c.srcRow << "," << c.srcColumn << " -> " << c.destRow << "," << c.destColumn;
  }
}

TEST(PathfindingTileConnect, TurnCountsOfTypicalConnections) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    int turns;
    std::size_t length;  // cells in the path
  };
  const Case cases[] = {
      {"straight", {"S...D"}, 0, 5},
      {"straight back", {"D...S"}, 0, 5},
      {"L", {"S...", "...D"}, 1, 5},
      {"around an obstacle", {"S.#.D", "....."}, 2, 7},
      // The staircase straight down to D is 6 cells long with 4 turns; the way round is longer.
      {"a longer path with fewer turns beats a shorter one", {"......", ".S.###", ".#..##", ".##.D.", "......"}, 3, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board board(c.rows);
    PathfindingTileConnect search;
    std::vector<ITile*> result;
    int turns = -1;
    ASSERT_TRUE(board.Search(search, result, turns));
    std::vector<Vector2Int> cells = Cells(result);
    EXPECT_EQ(turns, c.turns);
    // Recounts from the returned cells, so a reported number that does not belong to this path
    // fails even if it matches the table.
    EXPECT_EQ(CountTurns(cells), turns);
    EXPECT_EQ(cells.size(), c.length);
    EXPECT_EQ(cells.front(), board.dest);
    EXPECT_EQ(cells.back(), board.src);
    for (const Vector2Int& cell : cells) EXPECT_FALSE(board.cells(cell.x, cell.y).IsObstacle());
  }
}

TEST(PathfindingTileConnect, TiedRunsGoToTheEarlierStartDirection) {
  // Right-then-down and down-then-right both have one turn and the same length.
  Board board({"S.", ".D"});
  PathfindingTileConnect search;
  std::vector<ITile*> result;
  int turns = -1;
  ASSERT_TRUE(board.Search(search, result, turns));
  EXPECT_EQ(turns, 1);
  // Read from the end, this is right first and then down, so the left-to-right start is preferred
  // to the top-to-bottom one. The source tile keeps the direction in which its run set out.
  EXPECT_EQ(Cells(result), (std::vector<Vector2Int>{{1, 1}, {0, 1}, {0, 0}}));
  EXPECT_EQ(board.cells(0, 0).GetDirection(), EDirection::LeftToRight);

  // Upward, the bottom-to-top run is the only one with a free first segment.
  Board up({"D", ".", "S"});
  ASSERT_TRUE(up.Search(search, result, turns));
  EXPECT_EQ(turns, 0);
  EXPECT_EQ(up.cells(2, 0).GetDirection(), EDirection::BottomToTop);
}

TEST(PathfindingTileConnect, TilesCarryTheChosenRunOrTheLastInFastMode) {
  // Down the left column and then right along the bottom row is the one connection with a single
  // turn; the obstacles at (0, 3) and (1, 1) rule out the others.
  Board board({"S..#", ".#..", "...D"});
  PathfindingTileConnect search;
  std::vector<ITile*> result;
  int turns = -1;
  ASSERT_TRUE(board.Search(search, result, turns));
  // In normal mode the links on the tiles lead from the destination through the same cells as the
  // result, ending at the source, whose parent is null.
  EXPECT_EQ(FollowParents(board.tiles(board.dest.x, board.dest.y)), result);
  EXPECT_EQ(board.tiles(board.dest.x, board.dest.y)->GetTurn(), turns);
  EXPECT_NE(board.cells(0, 0).GetDirection(), EDirection::BottomToTop);

  std::vector<ITile*> fast;
  int fastTurns = -1;
  search.FastMode = true;
  ASSERT_TRUE(board.Search(search, fast, fastTurns));
  EXPECT_EQ(fast, result);
  EXPECT_EQ(fastTurns, turns);
  // The source now shows the direction of the last run, not of the chosen one, so after a fast
  // search the returned vector is the path to trust, not the tiles.
  EXPECT_EQ(board.cells(0, 0).GetDirection(), EDirection::BottomToTop);

  // Writes the links and directions back onto the tiles from the vector alone, which makes them
  // usable again after fast mode.
  PathfindingTileConnect::RebuildPath(fast);
  EXPECT_EQ(FollowParents(board.tiles(board.dest.x, board.dest.y)), fast);
  // The entry after a tile is its predecessor on the way from the source, so the direction runs
  // from k + 1 to k: (2, 2) to (2, 3) is LeftToRight. The last entry is the source, which has no
  // predecessor to compare with.
  for (std::size_t k = 0; k + 1 < fast.size(); ++k) {
    const ITile* next = fast[k + 1];
    EXPECT_EQ(fast[k]->GetDirection(), PathfindingTileConnect::CalculateDirection(
                                           next->GetRow(), next->GetColumn(), fast[k]->GetRow(), fast[k]->GetColumn()));
  }
}

TEST(PathfindingTileConnect, FailuresChangeNeitherResultNorTurnCount) {
  struct Case {
    std::vector<std::string> rows;
    Vector2Int src, dest;
    const char* message;  // nullptr: no connection, nothing logged
  };
  const Case cases[] = {
      {{"S#D"}, {0, 0}, {0, 2}, nullptr},
      {{"..."}, {1, 0}, {0, 2}, "Source is invalid"},
      {{"..."}, {0, 0}, {0, -1}, "Destination is invalid"},
      {{"#.."}, {0, 0}, {0, 2}, "Source or the destination is obstacle"},
      {{"..#"}, {0, 0}, {0, 2}, "Source or the destination is obstacle"},
      {{"..."}, {0, 1}, {0, 1}, "We are already at the destination"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows[0]);
    Board board(c.rows);
    PathfindingTileConnect search;
    TempTile marker;
    // The marker and the 42 are values a search would not produce here, so a failure that touches
    // either output is noticed.
    std::vector<ITile*> result{&marker};
    int turns = 42;
    LogCapture log;
    // Uses the end points of the case, not those of the board, since most of these rows have no
    // letters and some points lie outside the grid.
    EXPECT_FALSE(search.Search(board.tiles, c.src.x, c.src.y, c.dest.x, c.dest.y, result, turns));
    EXPECT_EQ(result, std::vector<ITile*>{&marker});
    EXPECT_EQ(turns, 42);
    if (c.message == nullptr) {
      EXPECT_TRUE(log.Lines().empty());
    } else {
      EXPECT_EQ(log.Lines(ELogLevel::Error), std::vector<std::string>{c.message});
    }
  }
}

TEST(PathfindingTileConnect, MatchingBoardLinksTwoPiecesThroughEmptyCells) {
  // Both end tiles hold pieces, and so do the two between them: the link goes over the top.
  Board board({"....", "####"});
  PathfindingTileConnect search;
  std::vector<ITile*> result;
  int turns = -1;
  {
    // The inner block ends the log capture before the second search, which is meant to succeed.
    LogCapture log;
    EXPECT_FALSE(search.Search(board.tiles, board.cells(1, 0), board.cells(1, 3), result, turns));
    EXPECT_TRUE(log.Contains(ELogLevel::Error, "Source or the destination is obstacle"));
  }
  search.ConsiderSourceDestTileIsNotObstacle = true;
  ASSERT_TRUE(search.Search(board.tiles, board.cells(1, 0), board.cells(1, 3), result, turns));
  // Up from (1, 0), along the empty top row and down to (1, 3): the turns are at (0, 0) and (0,
  // 3).
  EXPECT_EQ(turns, 2);
  EXPECT_EQ(Cells(result), (std::vector<Vector2Int>{{1, 3}, {0, 3}, {0, 2}, {0, 1}, {0, 0}, {1, 0}}));
}

TEST(PathfindingTileConnect, RandomBoardsReportTheTurnsOfTheReturnedPath) {
  engine::Random::InitState(5);
  PathfindingTileConnect search;
  int found = 0;
  for (int trial = 0; trial < 40; ++trial) {
    int rows = engine::Random::Range(2, 16);
    int columns = engine::Random::Range(2, 16);
    std::vector<std::string> text(static_cast<std::size_t>(rows), std::string(static_cast<std::size_t>(columns), '.'));
    for (auto& row : text)
      for (char& cell : row)
        if (engine::Random::Range(0, 10) < 3) cell = '#';
    Board board(text);
    Vector2Int src{engine::Random::Range(0, rows), engine::Random::Range(0, columns)};
    Vector2Int dest{engine::Random::Range(0, rows), engine::Random::Range(0, columns)};
    if (src == dest) continue;
    board.cells(src.x, src.y).SetIsObstacle(false);
    board.cells(dest.x, dest.y).SetIsObstacle(false);
    SCOPED_TRACE(testing::Message() << "trial " << trial);

    std::vector<ITile*> result;
    int turns = -1;
    // The search object is shared by all trials and the previous one may have left fast mode on,
    // so it must be reset here.
    search.FastMode = false;
    if (!search.Search(board.tiles, src.x, src.y, dest.x, dest.y, result, turns)) continue;
    ++found;
    std::vector<Vector2Int> cells = Cells(result);
    EXPECT_EQ(cells.front(), dest);
    EXPECT_EQ(cells.back(), src);
    // Confirms that the count belongs to the returned path. Whether fewer turns were possible is
    // not tested on random boards; the fixed boards above cover that.
    EXPECT_EQ(CountTurns(cells), turns);
    for (const Vector2Int& cell : cells) EXPECT_FALSE(board.cells(cell.x, cell.y).IsObstacle());
    // Has to stand before the fast search, which runs on the same tiles and may leave the links of
    // another run on them.
    EXPECT_EQ(FollowParents(board.tiles(dest.x, dest.y)), result);

    std::vector<ITile*> fast;
    int fastTurns = -1;
    search.FastMode = true;
    // A connection was just found on this board, so fast mode must find one too, with the same
    // cells and the same count.
    ASSERT_TRUE(search.Search(board.tiles, src.x, src.y, dest.x, dest.y, fast, fastTurns));
    EXPECT_EQ(fast, result);
    EXPECT_EQ(fastTurns, turns);
  }
  // Boards without a connection are skipped without a failure, so this makes sure that more than
  // half of the 40 trials were really compared.
  EXPECT_GT(found, 20);
}
