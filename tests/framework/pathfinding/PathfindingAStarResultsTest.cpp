// The paths, tie-breaks and bookkeeping of both A* searches pinned over a table of grids: each row
// holds hashes of what the searches returned and left behind on one grid, taken from the searches as
// they were before their bookkeeping became lazy. A change of any path, of the order among equal
// keys, or of a tile left with other values than a full reset and the search would give, shows here.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "framework/pathfinding/PathfindingAStar.h"
#include "framework/pathfinding/PathfindingAStarClassic.h"

using engine::Vector2Int;
using framework::Matrix;
using framework::PathfindingAStar;
using framework::PathfindingAStarClassic;
using ITile = framework::PathfindingAStar::ITile;
using Tile = framework::PathfindingAStar::PlainTile;

namespace {

// FNV-1a over 32-bit words.
struct Hash {
  std::uint64_t value = 14695981039346656037ull;
  void Add(std::uint32_t word) {
    for (int k = 0; k < 4; ++k) {
      value ^= (word >> (8 * k)) & 0xffu;
      value *= 1099511628211ull;
    }
  }
  void Add(int v) { Add(static_cast<std::uint32_t>(v)); }
  void Add(float v) { Add(std::bit_cast<std::uint32_t>(v)); }
  void Add(bool v) { Add(v ? 1u : 0u); }
};

struct Row {
  std::uint64_t paths;        // found flags and the cells of every path, both forms
  std::uint64_t bookkeeping;  // the tiles and the classic records after every search
};

// Hashes recorded from the searches before their rewrite; see the file's comment.
constexpr Row EXPECTED[] = {
#include "PathfindingAStarResults.inc"
};
constexpr int GRIDS = static_cast<int>(sizeof(EXPECTED) / sizeof(EXPECTED[0]));

// Grid k of the table: its size, obstacle share and end points come from seed k. Every fifth grid is
// open ground, where keys tie most; the searches run eight times on the same grid with the same two
// objects (four end-point pairs, four and eight directions), so each reuses the bookkeeping of the
// one before.
Row RunGrid(int k) {
  engine::Random::InitState(1000 + k);
  const int rows = engine::Random::Range(1, 48);
  const int columns = engine::Random::Range(2, 48);
  const float shares[] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f};
  const float share = shares[k % 5];
  Matrix<Tile> cells(rows, columns);
  Matrix<ITile*> tiles(rows, columns);
  Matrix<int> values(rows, columns, 1);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      bool obstacle = engine::Random::Range(0.0f, 1.0f) < share;
      cells(r, c).SetIsObstacle(obstacle);
      tiles(r, c) = &cells(r, c);
      values(r, c) = obstacle ? 0 : 1;
    }
  }
  PathfindingAStar search;
  PathfindingAStarClassic classic;
  search.ConsiderSourceDestTileIsNotObstacle = k % 3 == 0;
  classic.ConsiderSourceDestTileIsNotObstacle = k % 3 == 0;
  Hash paths;
  Hash bookkeeping;
  engine::LogCapture log;  // bad end points are part of the table
  for (int pair = 0; pair < 4; ++pair) {
    Vector2Int src{engine::Random::Range(0, rows), engine::Random::Range(0, columns)};
    Vector2Int dest{engine::Random::Range(0, rows), engine::Random::Range(0, columns)};
    if (pair == 3) dest = {src.x, src.y + (src.y + 1 < columns ? 1 : -1)};  // next door
    for (bool cross : {false, true}) {
      search.CrossMove = cross;
      classic.CrossMove = cross;
      std::vector<ITile*> tilePath;
      std::vector<Vector2Int> classicPath;
      bool a = search.Search(tiles, src.x, src.y, dest.x, dest.y, tilePath);
      bool b = classic.Search(values, src.x, src.y, dest.x, dest.y, classicPath);
      paths.Add(a);
      paths.Add(b);
      for (const ITile* tile : tilePath) {
        paths.Add(tile->GetRow());
        paths.Add(tile->GetColumn());
      }
      for (Vector2Int cell : classicPath) {
        paths.Add(cell.x);
        paths.Add(cell.y);
      }
      for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
          const Tile& tile = cells(r, c);
          bookkeeping.Add(tile.GetRow());
          bookkeeping.Add(tile.GetColumn());
          const ITile* parent = tile.GetParent();
          bookkeeping.Add(parent == nullptr ? -1 : parent->GetRow());
          bookkeeping.Add(parent == nullptr ? -1 : parent->GetColumn());
          bookkeeping.Add(tile.GetF());
          bookkeeping.Add(tile.GetG());
          bookkeeping.Add(tile.GetH());
          const PathfindingAStarClassic::Tile record = classic.GetTile(r, c);
          bookkeeping.Add(record.Row);
          bookkeeping.Add(record.Column);
          bookkeeping.Add(record.ParentRow);
          bookkeeping.Add(record.ParentColumn);
          bookkeeping.Add(record.F);
          bookkeeping.Add(record.G);
          bookkeeping.Add(record.H);
        }
      }
    }
  }
  return {paths.value, bookkeeping.value};
}

}  // namespace

TEST(PathfindingAStarResults, PathsAndBookkeepingMatchTheRecordedTable) {
  ASSERT_EQ(GRIDS, 60);
  for (int k = 0; k < GRIDS; ++k) {
    SCOPED_TRACE(testing::Message() << "grid " << k);
    Row row = RunGrid(k);
    EXPECT_EQ(row.paths, EXPECTED[k].paths);
    EXPECT_EQ(row.bookkeeping, EXPECTED[k].bookkeeping);
  }
}

// One search object kept for a thousand searches on one grid whose obstacles change between them,
// against a new object for each search: the same paths, and the same bookkeeping left in the tiles.
TEST(PathfindingAStarResults, AKeptObjectMatchesNewOnesOverThousandsOfSearches) {
  constexpr int ROWS = 9;
  constexpr int COLUMNS = 11;
  engine::Random::InitState(7);
  Matrix<Tile> keptCells(ROWS, COLUMNS);
  Matrix<Tile> newCells(ROWS, COLUMNS);
  Matrix<ITile*> keptTiles(ROWS, COLUMNS);
  Matrix<ITile*> newTiles(ROWS, COLUMNS);
  Matrix<int> values(ROWS, COLUMNS, 1);
  for (int r = 0; r < ROWS; ++r) {
    for (int c = 0; c < COLUMNS; ++c) {
      keptTiles(r, c) = &keptCells(r, c);
      newTiles(r, c) = &newCells(r, c);
    }
  }
  PathfindingAStar kept;
  PathfindingAStarClassic keptClassic;
  engine::LogCapture log;
  for (int k = 0; k < 1000; ++k) {
    Vector2Int cell{engine::Random::Range(0, ROWS), engine::Random::Range(0, COLUMNS)};
    bool obstacle = engine::Random::Range(0.0f, 1.0f) < 0.3f;
    values(cell.x, cell.y) = obstacle ? 0 : 1;
    keptCells(cell.x, cell.y).SetIsObstacle(obstacle);
    newCells(cell.x, cell.y).SetIsObstacle(obstacle);
    Vector2Int src{engine::Random::Range(0, ROWS), engine::Random::Range(0, COLUMNS)};
    Vector2Int dest{engine::Random::Range(0, ROWS), engine::Random::Range(0, COLUMNS)};
    const bool cross = k % 2 == 1;
    kept.CrossMove = cross;
    keptClassic.CrossMove = cross;
    PathfindingAStar fresh;
    PathfindingAStarClassic freshClassic;
    fresh.CrossMove = cross;
    freshClassic.CrossMove = cross;

    std::vector<ITile*> keptPath;
    std::vector<ITile*> newPath;
    std::vector<Vector2Int> keptCellsPath;
    std::vector<Vector2Int> newCellsPath;
    bool a = kept.Search(keptTiles, src.x, src.y, dest.x, dest.y, keptPath);
    bool b = fresh.Search(newTiles, src.x, src.y, dest.x, dest.y, newPath);
    bool c = keptClassic.Search(values, src.x, src.y, dest.x, dest.y, keptCellsPath);
    bool d = freshClassic.Search(values, src.x, src.y, dest.x, dest.y, newCellsPath);
    ASSERT_EQ(a, b) << "search " << k;
    ASSERT_EQ(c, d) << "search " << k;
    ASSERT_EQ(a, c) << "search " << k;
    ASSERT_EQ(keptCellsPath, newCellsPath) << "search " << k;
    ASSERT_EQ(keptPath.size(), newPath.size()) << "search " << k;
    for (std::size_t i = 0; i < keptPath.size(); ++i) {
      ASSERT_EQ(keptPath[i]->GetRow(), newPath[i]->GetRow()) << "search " << k;
      ASSERT_EQ(keptPath[i]->GetColumn(), newPath[i]->GetColumn()) << "search " << k;
    }
    for (int r = 0; r < ROWS; ++r) {
      for (int col = 0; col < COLUMNS; ++col) {
        const Tile& x = keptCells(r, col);
        const Tile& y = newCells(r, col);
        ASSERT_EQ(x.GetF(), y.GetF()) << "search " << k << " at " << r << "," << col;
        ASSERT_EQ(x.GetG(), y.GetG()) << "search " << k << " at " << r << "," << col;
        ASSERT_EQ(x.GetH(), y.GetH()) << "search " << k << " at " << r << "," << col;
        ASSERT_EQ(x.GetParent() == nullptr, y.GetParent() == nullptr) << "search " << k << " at " << r << "," << col;
        if (x.GetParent() != nullptr) {
          ASSERT_EQ(x.GetParent()->GetRow(), y.GetParent()->GetRow());
          ASSERT_EQ(x.GetParent()->GetColumn(), y.GetParent()->GetColumn());
        }
        // A search refused for its end points keeps the records of the search before it.
        if (src == dest || values(src.x, src.y) == 0 || values(dest.x, dest.y) == 0) continue;
        PathfindingAStarClassic::Tile p = keptClassic.GetTile(r, col);
        PathfindingAStarClassic::Tile q = freshClassic.GetTile(r, col);
        ASSERT_EQ(p.ParentRow, q.ParentRow);
        ASSERT_EQ(p.ParentColumn, q.ParentColumn);
        ASSERT_EQ(p.F, q.F);
        ASSERT_EQ(p.G, q.G);
        ASSERT_EQ(p.H, q.H);
      }
    }
  }
}

// A search object's marks of the cells come round again after a couple of thousand searches: cells
// left alone since, walled off here, must not read as marked by the search of the same mark.
TEST(PathfindingAStarResults, CellsLeftAloneForThousandsOfSearchesReadAsNotReached) {
  Matrix<int> values(3, 12, 1);
  std::vector<Vector2Int> fresh;
  PathfindingAStarClassic reference;
  ASSERT_TRUE(reference.Search(values, 0, 0, 2, 11, fresh));
  for (int gap = 2030; gap <= 2060; ++gap) {
    SCOPED_TRACE(testing::Message() << gap << " searches walled off");
    PathfindingAStarClassic kept;
    std::vector<Vector2Int> path;
    for (int r = 0; r < 3; ++r) values(r, 3) = 1;
    ASSERT_TRUE(kept.Search(values, 0, 0, 2, 11, path));
    for (int r = 0; r < 3; ++r) values(r, 3) = 0;
    for (int k = 0; k < gap; ++k) ASSERT_TRUE(kept.Search(values, 0, 0, 2, 2, path));
    for (int r = 0; r < 3; ++r) values(r, 3) = 1;
    ASSERT_TRUE(kept.Search(values, 0, 0, 2, 11, path));
    EXPECT_EQ(path, fresh);
  }
}

// A grid the object has searched before is not looked through again for cells without a tile: one
// taken out since is reported when the search meets it, and the result is left as it was.
TEST(PathfindingAStarResults, ATileTakenOutOfAKnownGridIsReportedWhereTheSearchMeetsIt) {
  Matrix<Tile> cells(1, 5);
  Matrix<ITile*> tiles(1, 5);
  for (int c = 0; c < 5; ++c) tiles(0, c) = &cells(0, c);
  PathfindingAStar search;
  std::vector<ITile*> result;
  ASSERT_TRUE(search.Search(tiles, 0, 0, 0, 4, result));
  tiles(0, 2) = nullptr;
  engine::LogCapture log;
  std::vector<ITile*> kept{&cells(0, 0)};
  EXPECT_FALSE(search.Search(tiles, 0, 0, 0, 4, kept));
  EXPECT_EQ(kept, std::vector<ITile*>{&cells(0, 0)});
  EXPECT_EQ(log.Lines(engine::ELogLevel::Error), std::vector<std::string>{"The grid has a cell without a tile"});
  // A new object checks the whole grid first, as before.
  PathfindingAStar other;
  engine::LogCapture otherLog;
  EXPECT_FALSE(other.Search(tiles, 0, 0, 0, 1, kept));
  EXPECT_EQ(otherLog.Lines(engine::ELogLevel::Error), std::vector<std::string>{"The grid has a cell without a tile"});
}
