#include "framework/pathfinding/PathfindingAStar.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"

namespace framework {

bool PathfindingAStar::Search(const Matrix<ITile*>& matrix, const ITile& src, const ITile& dest,
                              std::vector<ITile*>& result) {
  return Search(matrix, src.GetRow(), src.GetColumn(), dest.GetRow(), dest.GetColumn(), result);
}

bool PathfindingAStar::Search(const Matrix<ITile*>& matrix, int srcRow, int srcColumn, int destRow, int destColumn,
                              std::vector<ITile*>& result) {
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
  for (ITile* tile : matrix.Cells()) {
    if (tile == nullptr) {
      engine::Log::Error("The grid has a cell without a tile");
      return false;
    }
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
  for (int r = 0; r < _maxRow; ++r) {
    for (int c = 0; c < _maxColumn; ++c) {
      ITile* tile = matrix(r, c);
      tile->SetRow(r);
      tile->SetColumn(c);
      tile->SetParent(nullptr);
      tile->SetF(UNREACHED);
      tile->SetG(UNREACHED);
      tile->SetH(UNREACHED);
    }
  }

  ITile* source = matrix(srcRow, srcColumn);
  source->SetF(0.0f);
  source->SetG(0.0f);
  source->SetH(0.0f);
  _openList.Clear();
  _openList.Push({0.0f, 0.0f}, srcRow * _maxColumn + srcColumn);

  for (;;) {
    if (_openList.Empty()) return false;
    int cell = _openList.Pop();
    int r = cell / _maxColumn;
    int c = cell % _maxColumn;
    // A tile is listed again each time its F drops; only its first entry is expanded.
    if (_closedList(r, c) != 0) continue;
    _closedList(r, c) = 1;
    ITile& tile = *matrix(r, c);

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
  for (ITile* tile = matrix(destRow, destColumn); tile != nullptr; tile = tile->GetParent()) result.push_back(tile);
  return true;
}

bool PathfindingAStar::IsObstacle(int row, int column) const {
  if (ConsiderSourceDestTileIsNotObstacle &&
      ((row == _srcRow && column == _srcColumn) || (row == _destRow && column == _destColumn))) {
    return false;
  }
  return (*_matrix)(row, column)->IsObstacle();
}

float PathfindingAStar::Estimate(int row, int column) const {
  int dr = row - _destRow;
  int dc = column - _destColumn;
  if (CrossMove) return std::sqrt(static_cast<float>(dr * dr + dc * dc));
  return static_cast<float>(std::abs(dr) + std::abs(dc));
}

bool PathfindingAStar::TryNeighbour(ITile& from, int row, int column, bool diagonal) {
  if (row < 0 || row >= _maxRow || column < 0 || column >= _maxColumn) return false;
  ITile& tile = *(*_matrix)(row, column);
  // The destination ends the search as soon as it is seen, before the closed and obstacle tests:
  // a diagonal step may pass between two obstacles that touch at a corner.
  if (row == _destRow && column == _destColumn) {
    tile.SetParent(&from);
    return true;
  }
  if (_closedList(row, column) != 0 || IsObstacle(row, column)) return false;

  float g = from.GetG() + (diagonal ? DIAGONAL_COST : STRAIGHT_COST);
  float h = Estimate(row, column);
  float f = g + h;
  if (tile.GetF() == UNREACHED || f < tile.GetF()) {
    _openList.Push({f, h}, row * _maxColumn + column);
    tile.SetParent(&from);
    tile.SetF(f);
    tile.SetG(g);
    tile.SetH(h);
  }
  return false;
}

}  // namespace framework
