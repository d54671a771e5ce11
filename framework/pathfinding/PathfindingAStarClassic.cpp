/*
 * Runs the same A* on a grid of integers, which it reads but does not write. Search hands the
 * values to _search through a small Grid struct and turns the parent indices it gets back into
 * coordinates. GetTile answers later questions about single cells from the records _search still
 * holds.
 */
#include "framework/pathfinding/PathfindingAStarClassic.h"

namespace framework {

bool PathfindingAStarClassic::Search(const Matrix<int>& matrix, int srcRow, int srcColumn, int destRow, int destColumn,
                                     std::vector<engine::Vector2Int>& result) {
  _matrix = &matrix;
  _walk.SetEnds(matrix.GetRows(), matrix.GetColumns(), srcRow, srcColumn, destRow, destColumn);
  // `filled` keeps its default of true, since an integer grid has no missing tiles.
  if (!_walk.CheckEnds([this](int row, int column) { return IsObstacle(row, column); })) return false;

  // The search never asks about the two ends, so the exemption of ConsiderSourceDestTileIsNotObstacle
  // has nothing to add here; the records are the search's own.
  struct Grid {
    const int* values;
    int obstacle;
    bool IsObstacle(int cell) const { return values[cell] == obstacle; }
    void Scored(int, int, float, float, float) const {}
    void Prefetch(int cell) const { __builtin_prefetch(values + cell); }
  } grid{matrix.Cells().data(), ObstacleValue};
  const int columns = matrix.GetColumns();
  bool found = _search.Run(matrix.GetRows(), columns, srcRow * columns + srcColumn, destRow * columns + destColumn,
                           CrossMove, grid);
  if (!found) return false;

  result.clear();
  // The destination's parent is kept apart from those of the other cells, so the first step asks
  // GetDestParent. The loop stops at the source, which is added after it.
  for (int cell = _search.GetDest(); cell != _search.GetSrc();
       cell = cell == _search.GetDest() ? _search.GetDestParent() : _search.GetParent(cell)) {
    result.emplace_back(cell / columns, cell % columns);
  }
  result.emplace_back(srcRow, srcColumn);
  return true;
}

PathfindingAStarClassic::Tile PathfindingAStarClassic::GetTile(int row, int column) const {
  Tile tile{row, column, -1, -1, UNREACHED, UNREACHED, UNREACHED};
  // Width and bounds come from the last run, not from _matrix, so the caller's grid is not read
  // here.
  const int columns = _search.GetColumns();
  if (!_search.HasRun() || row < 0 || row >= _search.GetRows() || column < 0 || column >= columns) return tile;
  const int cell = row * columns + column;
  int parent = -1;
  if (cell == _search.GetSrc()) {
    parent = cell;
  } else if (cell == _search.GetDest()) {
    parent = _search.GetDestParent();
  } else if (_search.IsReached(cell)) {
    parent = _search.GetParent(cell);
  }
  // A negative parent leaves (-1, -1) in place. With 5 columns, parent 13 becomes row 2, column 3.
  if (parent >= 0) {
    tile.ParentRow = parent / columns;
    tile.ParentColumn = parent % columns;
  }
  if (cell != _search.GetDest() && _search.IsReached(cell)) {
    tile.F = _search.GetF(cell);
    tile.G = _search.GetG(cell);
    tile.H = _search.GetH(cell);
  }
  return tile;
}

bool PathfindingAStarClassic::IsObstacle(int row, int column) const {
  // Lets a search start or end on a cell that holds ObstacleValue.
  if (ConsiderSourceDestTileIsNotObstacle && _walk.IsEnd(row, column)) return false;
  return (*_matrix)(row, column) == ObstacleValue;
}

}  // namespace framework
