#pragma once
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "framework/pathfinding/Matrix.h"
#include "framework/pathfinding/OpenList.h"

namespace framework {

// What the grid searches share: the grid's size and the two ends of a search, the checks made
// before it starts, and the walk over the cells in the order of an open list, each cell expanded
// once. The open list stays with the search, whose key it orders by.
class GridWalk {
 public:
  // Takes the size of the grid and the two ends of a new search.
  void SetEnds(int rows, int columns, int srcRow, int srcColumn, int destRow, int destColumn);

  // The checks made before every search, in this order, each failure logged as an error: both ends
  // on the grid, a tile in every cell (`filled` says whether the grid has one everywhere), neither
  // end an obstacle (`isObstacle(row, column)`, asked only once the ends are known to be on the grid),
  // and two different cells.
  template <typename IsObstacle>
  bool CheckEnds(IsObstacle isObstacle, bool filled = true) const {
    if (!CheckOnGrid(filled)) return false;
    return CheckApart(isObstacle(_srcRow, _srcColumn) || isObstacle(_destRow, _destColumn));
  }

  int GetRows() const { return _rows; }
  int GetColumns() const { return _columns; }
  int GetSrcRow() const { return _srcRow; }
  int GetSrcColumn() const { return _srcColumn; }
  int GetDestRow() const { return _destRow; }
  int GetDestColumn() const { return _destColumn; }
  bool Contains(int row, int column) const { return row >= 0 && row < _rows && column >= 0 && column < _columns; }
  bool IsDestination(int row, int column) const { return row == _destRow && column == _destColumn; }
  bool IsEnd(int row, int column) const {
    return (row == _srcRow && column == _srcColumn) || IsDestination(row, column);
  }

  // The distance to the destination: straight-line with diagonal moves, in steps without.
  float Estimate(int row, int column, bool crossMove) const {
    int dr = row - _destRow;
    int dc = column - _destColumn;
    if (crossMove) return std::sqrt(static_cast<float>(dr * dr + dc * dc));
    return static_cast<float>(std::abs(dr) + std::abs(dc));
  }

  // Starts the walk: no cell expanded, and only the source listed in `open`, with `key`.
  template <typename Key>
  void Begin(OpenList<Key>& open, const Key& key) {
    _closed.Resize(_rows, _columns, 0);
    open.Clear();
    Push(open, key, _srcRow, _srcColumn);
  }
  template <typename Key>
  void Push(OpenList<Key>& open, const Key& key, int row, int column) const {
    open.Push(key, row * _columns + column);
  }
  // Takes the next cell to expand off `open` and marks it expanded; false once `open` is empty. A
  // cell is listed again each time its route improves; only its first entry is expanded.
  template <typename Key>
  bool Next(OpenList<Key>& open, int& row, int& column) {
    while (!open.Empty()) {
      int cell = open.Pop();
      row = cell / _columns;
      column = cell % _columns;
      std::uint8_t& expanded = _closed(row, column);
      if (expanded == 0) {
        expanded = 1;
        return true;
      }
    }
    return false;
  }
  bool IsExpanded(int row, int column) const { return _closed(row, column) != 0; }
  // Calls `tryNeighbour(row, column, diagonal)` for the cells next to (row, column), up, down, right
  // and left, then with diagonal moves up-right, up-left, down-right and down-left, until one returns
  // true; true when one did.
  template <typename TryNeighbour>
  static bool ForNeighbours(int row, int column, bool crossMove, TryNeighbour tryNeighbour) {
    return tryNeighbour(row - 1, column, false) || tryNeighbour(row + 1, column, false) ||
           tryNeighbour(row, column + 1, false) || tryNeighbour(row, column - 1, false) ||
           (crossMove && (tryNeighbour(row - 1, column + 1, true) || tryNeighbour(row - 1, column - 1, true) ||
                          tryNeighbour(row + 1, column + 1, true) || tryNeighbour(row + 1, column - 1, true)));
  }

 private:
  bool CheckOnGrid(bool filled) const;
  bool CheckApart(bool endIsObstacle) const;

  int _rows = 0;
  int _columns = 0;
  int _srcRow = 0;
  int _srcColumn = 0;
  int _destRow = 0;
  int _destColumn = 0;
  Matrix<std::uint8_t> _closed;  // 1 once expanded
};

}  // namespace framework
