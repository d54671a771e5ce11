/*
 * Runs A* over a grid of caller-owned tiles and leaves the scores and parent links in those tiles.
 * Search checks the ends, numbers and clears a grid it does not recognise, then passes cell
 * indices to _search, which calls back through the local Grid struct to ask for obstacles and
 * report scores. The path is then read by following parents from the destination. _written carries
 * over between searches, so that ClearOthers can wipe what an earlier run left behind.
 */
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
    // ResetAll dereferences every tile without a null test, so a new grid is scanned in full
    // first.
    filled = std::find(matrix.Cells().begin(), matrix.Cells().end(), nullptr) == matrix.Cells().end();
  } else if (_walk.Contains(srcRow, srcColumn) && _walk.Contains(destRow, destColumn)) {
    // CheckEnds asks IsObstacle about both ends, which dereferences their tiles, so these two are
    // tested even on a known grid.
    filled = matrix(srcRow, srcColumn) != nullptr && matrix(destRow, destColumn) != nullptr;
  }
  if (!_walk.CheckEnds([this](int row, int column) { return IsObstacle(row, column); }, filled)) return false;

  // Recorded once the checks have passed, so a rejected search keeps the earlier record. _written
  // is dropped because its indices depend on the width: cell 12 is (1, 2) with 10 columns but (2,
  // 2) with 5.
  if (!known) {
    ResetAll(matrix);
    _knownGrid = &matrix;
    _knownCells = matrix.Cells().data();
    _knownRows = matrix.GetRows();
    _knownColumns = matrix.GetColumns();
    _written.clear();
  }

  // The tiles are written as the search scores them, while they are at hand; the source first. The
  // search never asks about the two ends, so the exemption of ConsiderSourceDestTileIsNotObstacle has
  // nothing to add here. A known grid may have lost a tile since it was checked in full.
  const int columns = matrix.GetColumns();
  ITile* const* cells = matrix.Cells().data();
  ITile* source = cells[srcRow * columns + srcColumn];
  // The null parent is what ends the path loop at the bottom.
  source->SetParent(nullptr);
  source->SetF(0.0f);
  source->SetG(0.0f);
  source->SetH(0.0f);
  struct Grid {
    ITile* const* cells;
    int columns;
    int count;
    bool hole;
    bool IsObstacle(int cell) {
      const ITile* tile = cells[cell];
      // A missing tile reads as an obstacle, so it is not dereferenced; the flag makes Search
      // return false even if a route was found.
      if (tile == nullptr) {
        hole = true;
        return true;
      }
      return tile->IsObstacle();
    }
    void Scored(int cell, int from, float f, float g, float h) const {
      ITile* tile = cells[cell];
      tile->SetParent(cells[from]);
      tile->SetF(f);
      tile->SetG(g);
      tile->SetH(h);
      // Most scored tiles are expanded soon: ask ahead of time for the tiles beside them, whose
      // addresses are at hand, and for the addresses of the tiles above and below.
      if (cell >= columns) __builtin_prefetch(cells[cell - columns]);
      if (cell + columns < count) __builtin_prefetch(cells[cell + columns]);
      // The bounds protect the read of cells[]. At a row's end the neighbour belongs to the next
      // row, which costs at most a wasted hint.
      if (cell >= 1) __builtin_prefetch(cells[cell - 1]);
      if (cell + 1 < count) __builtin_prefetch(cells[cell + 1]);
    }
    void Prefetch(int cell) const { __builtin_prefetch(cells[cell]); }
  } grid{cells, columns, matrix.GetRows() * columns, false};
  const int dest = destRow * columns + destColumn;
  const bool found = _search.Run(matrix.GetRows(), columns, srcRow * columns + srcColumn, dest, CrossMove, grid);
  if (found) {
    ITile* tile = cells[dest];
    tile->SetParent(cells[_search.GetDestParent()]);
    tile->SetF(UNREACHED);
    tile->SetG(UNREACHED);
    tile->SetH(UNREACHED);
  }
  // Comes before both failure returns, so _written matches the tiles after a failed run too.
  ClearOthers(matrix, found);
  if (grid.hole) {
    engine::Log::Error("The grid has a cell without a tile");
    return false;
  }
  if (!found) return false;

  result.clear();
  for (ITile* tile = matrix(destRow, destColumn); tile != nullptr; tile = tile->GetParent()) result.push_back(tile);
  return true;
}

bool PathfindingAStar::IsObstacle(int row, int column) const {
  if (ConsiderSourceDestTileIsNotObstacle && _walk.IsEnd(row, column)) return false;
  return (*_matrix)(row, column)->IsObstacle();
}

// Compares addresses and sizes, not the tiles. A resize from 4 x 6 to 6 x 4 can keep the same
// storage, hence the dimensions.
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

void PathfindingAStar::ClearOthers(const Matrix<ITile*>& matrix, bool found) {
  ITile* const* cells = matrix.Cells().data();
  const int dest = _search.GetDest();
  for (int cell : _written) {
    // If the last search wrote 3, 4 and 5 and this one reached 4 and 5, just 3 is cleared.
    if (_search.IsReached(cell) || (found && cell == dest)) continue;
    ITile* tile = cells[cell];
    if (tile == nullptr) continue;  // taken out of the grid since
    tile->SetParent(nullptr);
    tile->SetF(UNREACHED);
    tile->SetG(UNREACHED);
    tile->SetH(UNREACHED);
  }
  _written = _search.GetReached();
  // Search itself wrote the destination's parent, so the cell is added here for the next search to
  // clear.
  if (found) _written.push_back(dest);
}

}  // namespace framework
