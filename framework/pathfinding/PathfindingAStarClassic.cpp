#include "framework/pathfinding/PathfindingAStarClassic.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"

namespace framework {

bool PathfindingAStarClassic::Search(const Matrix<int>& matrix, int srcRow, int srcColumn, int destRow,
                                     int destColumn, std::vector<engine::Vector2Int>& result) {
  _matrix = &matrix;
  _maxRow = matrix.GetRows();
  _maxColumn = matrix.GetColumns();
  _srcRow = srcRow;
  _srcColumn = srcColumn;
  _destRow = destRow;
  _destColumn = destColumn;

  if (!matrix.Contains(srcRow, srcColumn)) {
    engine::Log::Error("Source is invalid");
    return false;
  }
  if (!matrix.Contains(destRow, destColumn)) {
    engine::Log::Error("Destination is invalid");
    return false;
  }
  if (IsObstacle(srcRow, srcColumn) || IsObstacle(destRow, destColumn)) {
    engine::Log::Error("Source or the destination is obstacle");
    return false;
  }
  if (srcRow == destRow && srcColumn == destColumn) {
    engine::Log::Error("We are already at the destination");
    return false;
  }

  _closedList.Resize(_maxRow, _maxColumn, 0);
  _tiles.Resize(_maxRow, _maxColumn);
  for (int r = 0; r < _maxRow; ++r) {
    for (int c = 0; c < _maxColumn; ++c) {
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
  _openList.Clear();
  _openList.Push({0.0f, 0.0f}, srcRow * _maxColumn + srcColumn);

  for (;;) {
    if (_openList.Empty()) return false;
    int cell = _openList.Pop();
    int r = cell / _maxColumn;
    int c = cell % _maxColumn;
    // A cell is listed again each time its F drops; only its first entry is expanded.
    if (_closedList(r, c) != 0) continue;
    _closedList(r, c) = 1;
    const Tile& tile = _tiles(r, c);

    if (TryNeighbour(tile, r - 1, c, false) || TryNeighbour(tile, r + 1, c, false) ||
        TryNeighbour(tile, r, c + 1, false) || TryNeighbour(tile, r, c - 1, false)) {
      break;
    }
    if (CrossMove && (TryNeighbour(tile, r - 1, c + 1, true) || TryNeighbour(tile, r - 1, c - 1, true) ||
                      TryNeighbour(tile, r + 1, c + 1, true) || TryNeighbour(tile, r + 1, c - 1, true))) {
      break;
    }
  }

  result.clear();
  const Tile* at = &_tiles(destRow, destColumn);
  while (at->ParentRow != at->Row || at->ParentColumn != at->Column) {
    result.emplace_back(at->Row, at->Column);
    at = &_tiles(at->ParentRow, at->ParentColumn);
  }
  result.emplace_back(srcRow, srcColumn);
  return true;
}

bool PathfindingAStarClassic::IsObstacle(int row, int column) const {
  if (ConsiderSourceDestTileIsNotObstacle &&
      ((row == _srcRow && column == _srcColumn) || (row == _destRow && column == _destColumn))) {
    return false;
  }
  return (*_matrix)(row, column) == ObstacleValue;
}

float PathfindingAStarClassic::Estimate(int row, int column) const {
  int dr = row - _destRow;
  int dc = column - _destColumn;
  if (CrossMove) return std::sqrt(static_cast<float>(dr * dr + dc * dc));
  return static_cast<float>(std::abs(dr) + std::abs(dc));
}

bool PathfindingAStarClassic::TryNeighbour(const Tile& from, int row, int column, bool diagonal) {
  if (row < 0 || row >= _maxRow || column < 0 || column >= _maxColumn) return false;
  Tile& tile = _tiles(row, column);
  if (row == _destRow && column == _destColumn) {
    tile.ParentRow = from.Row;
    tile.ParentColumn = from.Column;
    return true;
  }
  if (_closedList(row, column) != 0 || IsObstacle(row, column)) return false;

  float g = from.G + (diagonal ? DIAGONAL_COST : STRAIGHT_COST);
  float h = Estimate(row, column);
  float f = g + h;
  if (tile.F == UNREACHED || f < tile.F) {
    _openList.Push({f, h}, row * _maxColumn + column);
    tile.ParentRow = from.Row;
    tile.ParentColumn = from.Column;
    tile.F = f;
    tile.G = g;
    tile.H = h;
  }
  return false;
}

}  // namespace framework
