/*
 * Runs A* over a grid of integers and keeps costs and parents in _tiles, which has one entry per
 * grid cell. Search checks the ends, refills _tiles, expands cells through _walk and _openList,
 * and turns the parent coordinates into the result. The source being its own parent is what stops
 * that last walk.
 */
#include "framework/pathfinding/PathfindingAStarClassic.h"

namespace framework {

bool PathfindingAStarClassic::Search(const Matrix<int>& matrix, int srcRow, int srcColumn, int destRow, int destColumn,
                                     std::vector<engine::Vector2Int>& result) {
  _matrix = &matrix;
  _walk.SetEnds(matrix.GetRows(), matrix.GetColumns(), srcRow, srcColumn, destRow, destColumn);
  if (!_walk.CheckEnds([this](int row, int column) { return IsObstacle(row, column); })) return false;

  // Resize puts every entry back to its defaults, dropping the parents and costs of the previous
  // search. It comes after the check, so a search refused there leaves the earlier bookkeeping in
  // GetTiles.
  _tiles.Resize(matrix.GetRows(), matrix.GetColumns());
  for (int r = 0; r < matrix.GetRows(); ++r) {
    for (int c = 0; c < matrix.GetColumns(); ++c) {
      Tile& tile = _tiles(r, c);
      tile.Row = r;
      tile.Column = c;
    }
  }

  Tile& source = _tiles(srcRow, srcColumn);
  source.ParentRow = srcRow;
  source.ParentColumn = srcColumn;
  source.F = 0.0f;
  source.G = 0.0f;
  source.H = 0.0f;
  _walk.Begin(_openList, Key{0.0f, 0.0f});

  bool found = false;
  int r = 0;
  int c = 0;
  while (!found && _walk.Next(_openList, r, c)) {
    // The reference holds during the expansion because _tiles is not resized until the next
    // search.
    const Tile& tile = _tiles(r, c);
    found = GridWalk::ForNeighbours(r, c, CrossMove, [this, &tile](int row, int column, bool diagonal) {
      return TryNeighbour(tile, row, column, diagonal);
    });
  }
  if (!found) return false;

  result.clear();
  const Tile* at = &_tiles(destRow, destColumn);
  // The loop stops at the source without listing it, hence the extra line after it. For a path
  // from (0, 0) to (0, 2) it adds (0, 2) and (0, 1), then (0, 0) follows.
  while (at->ParentRow != at->Row || at->ParentColumn != at->Column) {
    result.emplace_back(at->Row, at->Column);
    at = &_tiles(at->ParentRow, at->ParentColumn);
  }
  result.emplace_back(srcRow, srcColumn);
  return true;
}

bool PathfindingAStarClassic::IsObstacle(int row, int column) const {
  if (ConsiderSourceDestTileIsNotObstacle && _walk.IsEnd(row, column)) return false;
  return (*_matrix)(row, column) == ObstacleValue;
}

bool PathfindingAStarClassic::TryNeighbour(const Tile& from, int row, int column, bool diagonal) {
  if (!_walk.Contains(row, column)) return false;
  Tile& tile = _tiles(row, column);
  if (_walk.IsDestination(row, column)) {
    tile.ParentRow = from.Row;
    tile.ParentColumn = from.Column;
    return true;
  }
  if (_walk.IsExpanded(row, column) || IsObstacle(row, column)) return false;

  float g = from.G + (diagonal ? DIAGONAL_COST : STRAIGHT_COST);
  float h = _walk.Estimate(row, column, CrossMove);
  float f = g + h;
  // A cell is listed again only for a strictly lower F, so among equal routes the first one found
  // keeps the parent.
  if (tile.F == UNREACHED || f < tile.F) {
    _walk.Push(_openList, Key{f, h}, row, column);
    tile.ParentRow = from.Row;
    tile.ParentColumn = from.Column;
    tile.F = f;
    tile.G = g;
    tile.H = h;
  }
  return false;
}

}  // namespace framework
