#include "framework/pathfinding/PathfindingAStar.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace framework {

bool PathfindingAStar::Search(const Matrix<ITile*>& matrix, const ITile& src, const ITile& dest,
                              std::vector<ITile*>& result) {
  return Search(matrix, src.GetRow(), src.GetColumn(), dest.GetRow(), dest.GetColumn(), result);
}

bool PathfindingAStar::Search(const Matrix<ITile*>& matrix, int srcRow, int srcColumn, int destRow, int destColumn,
                              std::vector<ITile*>& result) {
  _matrix = &matrix;
  _walk.SetEnds(matrix.GetRows(), matrix.GetColumns(), srcRow, srcColumn, destRow, destColumn);
  const bool known = IsKnownGrid(matrix);
  bool filled = true;
  if (!known) {
    filled = std::find(matrix.Cells().begin(), matrix.Cells().end(), nullptr) == matrix.Cells().end();
  } else if (_walk.Contains(srcRow, srcColumn) && _walk.Contains(destRow, destColumn)) {
    filled = matrix(srcRow, srcColumn) != nullptr && matrix(destRow, destColumn) != nullptr;
  }
  if (!_walk.CheckEnds([this](int row, int column) { return IsObstacle(row, column); }, filled)) return false;

  if (!known) {
    ResetAll(matrix);
    _knownGrid = &matrix;
    _knownCells = matrix.Cells().data();
    _knownRows = matrix.GetRows();
    _knownColumns = matrix.GetColumns();
    _written.clear();
  }

  const int columns = matrix.GetColumns();
  ITile* const* cells = matrix.Cells().data();
  // The search never asks about the two ends, so the exemption of ConsiderSourceDestTileIsNotObstacle
  // has nothing to add here. A known grid may have lost a tile since it was checked in full.
  bool hole = false;
  bool found = _search.Run(matrix.GetRows(), columns, srcRow * columns + srcColumn, destRow * columns + destColumn,
                           CrossMove, [cells, &hole](int cell) {
                             const ITile* tile = cells[cell];
                             if (tile == nullptr) {
                               hole = true;
                               return true;
                             }
                             return tile->IsObstacle();
                           });
  if (hole) {
    engine::Log::Error("The grid has a cell without a tile");
    return false;
  }
  WriteTiles(matrix);
  if (!found) return false;

  result.clear();
  for (ITile* tile = matrix(destRow, destColumn); tile != nullptr; tile = tile->GetParent()) result.push_back(tile);
  return true;
}

bool PathfindingAStar::IsObstacle(int row, int column) const {
  if (ConsiderSourceDestTileIsNotObstacle && _walk.IsEnd(row, column)) return false;
  return (*_matrix)(row, column)->IsObstacle();
}

bool PathfindingAStar::IsKnownGrid(const Matrix<ITile*>& matrix) const {
  return &matrix == _knownGrid && matrix.Cells().data() == _knownCells && matrix.GetRows() == _knownRows &&
         matrix.GetColumns() == _knownColumns;
}

void PathfindingAStar::ResetAll(const Matrix<ITile*>& matrix) {
  for (int r = 0; r < matrix.GetRows(); ++r) {
    for (int c = 0; c < matrix.GetColumns(); ++c) {
      ITile* tile = matrix(r, c);
      tile->SetRow(r);
      tile->SetColumn(c);
      tile->SetParent(nullptr);
      tile->SetF(UNREACHED);
      tile->SetG(UNREACHED);
      tile->SetH(UNREACHED);
    }
  }
}

void PathfindingAStar::WriteTiles(const Matrix<ITile*>& matrix) {
  ITile* const* cells = matrix.Cells().data();
  for (int cell : _written) {
    ITile* tile = cells[cell];
    if (tile == nullptr) continue;  // taken out of the grid since
    tile->SetParent(nullptr);
    tile->SetF(UNREACHED);
    tile->SetG(UNREACHED);
    tile->SetH(UNREACHED);
  }
  _written.clear();

  const int columns = matrix.GetColumns();
  for (int cell : _search.GetReached()) {
    ITile* tile = cells[cell];
    int parent = _search.GetParent(cell);
    tile->SetRow(cell / columns);
    tile->SetColumn(cell % columns);
    tile->SetParent(parent >= 0 ? cells[parent] : nullptr);
    tile->SetF(_search.GetF(cell));
    tile->SetG(_search.GetG(cell));
    tile->SetH(_search.GetH(cell));
    _written.push_back(cell);
  }
  if (_search.GetDestParent() >= 0) {
    int dest = _search.GetDest();
    cells[dest]->SetParent(cells[_search.GetDestParent()]);
    _written.push_back(dest);
  }
}

}  // namespace framework
