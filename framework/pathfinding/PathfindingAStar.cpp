/*
 * Runs A* directly on the caller's tiles: the search checks the end points, resets every tile,
 * then expands the best open entry until TryNeighbour reports the destination or the list runs
 * dry. Costs and parents live in the tiles, while _walk answers which cells are ends or already
 * expanded. The path is read back by following the parents from the destination.
 */
#include "framework/pathfinding/PathfindingAStar.h"

#include <algorithm>

namespace framework {

bool PathfindingAStar::Search(const Matrix<ITile*>& matrix, const ITile& src, const ITile& dest,
                              std::vector<ITile*>& result) {
  // Row and Column are read before the search rewrites them, so they must already match the grid:
  // a tile with stale values starts or ends the search at another cell.
  return Search(matrix, src.GetRow(), src.GetColumn(), dest.GetRow(), dest.GetColumn(), result);
}

bool PathfindingAStar::Search(const Matrix<ITile*>& matrix, int srcRow, int srcColumn, int destRow, int destColumn,
                              std::vector<ITile*>& result) {
  // IsObstacle reads _matrix and _walk, so both are set before CheckEnds calls it.
  _matrix = &matrix;
  _walk.SetEnds(matrix.GetRows(), matrix.GetColumns(), srcRow, srcColumn, destRow, destColumn);
  // False if any cell is null; the loops below dereference every tile untested.
  bool filled = std::find(matrix.Cells().begin(), matrix.Cells().end(), nullptr) == matrix.Cells().end();
  if (!_walk.CheckEnds([this](int row, int column) { return IsObstacle(row, column); }, filled)) return false;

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

  ITile* source = matrix(srcRow, srcColumn);
  source->SetF(0.0f);
  source->SetG(0.0f);
  source->SetH(0.0f);
  _walk.Begin(_openList, Key{0.0f, 0.0f});

  bool found = false;
  int r = 0;
  int c = 0;
  while (!found && _walk.Next(_openList, r, c)) {
    ITile& tile = *matrix(r, c);
    found = GridWalk::ForNeighbours(r, c, CrossMove, [this, &tile](int row, int column, bool diagonal) {
      return TryNeighbour(tile, row, column, diagonal);
    });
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

bool PathfindingAStar::TryNeighbour(ITile& from, int row, int column, bool diagonal) {
  if (!_walk.Contains(row, column)) return false;
  ITile& tile = *(*_matrix)(row, column);
  // The destination ends the search as soon as it is seen, before the closed and obstacle tests:
  // a diagonal step may pass between two obstacles that touch at a corner.
  if (_walk.IsDestination(row, column)) {
    // Only the parent is recorded here; F, G and H of the destination are not updated, so they do
    // not give the path's cost.
    tile.SetParent(&from);
    return true;
  }
  if (_walk.IsExpanded(row, column) || IsObstacle(row, column)) return false;

  float g = from.GetG() + (diagonal ? DIAGONAL_COST : STRAIGHT_COST);
  float h = _walk.Estimate(row, column, CrossMove);
  float f = g + h;
  // With CrossMove, a diagonal neighbour of the source gets g 1.414; reached again over a straight
  // neighbour it would cost 2.0, so the first route stays.
  if (tile.GetF() == UNREACHED || f < tile.GetF()) {
    _walk.Push(_openList, Key{f, h}, row, column);
    tile.SetParent(&from);
    tile.SetF(f);
    tile.SetG(g);
    tile.SetH(h);
  }
  return false;
}

}  // namespace framework
