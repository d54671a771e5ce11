// The paths, tie-breaks and bookkeeping of both A* searches pinned over a table of grids: each row
// holds hashes of what the searches returned and left behind on one grid, taken from the searches as
// they were before their bookkeeping became lazy. A change of any path, of the order among equal
// keys, or of a tile left with other values than a full reset and the search would give, shows here.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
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
