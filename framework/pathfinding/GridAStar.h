#pragma once
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "framework/pathfinding/GridOpenList.h"

namespace framework {

// The A* both grid searches run, on cells numbered row by row (cell = row * columns + column), with
// its bookkeeping in flat arrays kept between searches. Nothing is reset at the start of a search:
// each cell carries the number of the search that last touched it, and a cell with an older number
// counts as not reached. Neighbours are found from the cell's number, not stored, and a cell keeps
// only its G and the move it was reached by; F is G + H again whenever it is needed, the same sum
// of the same two floats.
//
// The order is that of the searches: the open list (GridOpenList) gives the entry with the lowest F,
// then the lowest H, then the one added first; a cell is listed again each time its route improves
// and only its first entry taken off the list is expanded. The search ends the first time the
// destination is seen next to the cell being expanded, before that neighbour's closed and obstacle
// tests.
class GridAStar {
 public:
  static constexpr float UNREACHED = std::numeric_limits<float>::max();
  static constexpr float STRAIGHT_COST = 1.0f;
  static constexpr float DIAGONAL_COST = 1.414f;

  // Runs a search between two different cells of a rows x columns grid. `grid.IsObstacle(cell)` is
  // asked at most once per cell and search, and never for the two ends (the source is expanded before
  // any neighbour is tested, the destination ends the search when seen); `grid.Scored(cell, from, f,
  // g, h)` is told every time a cell is scored, from the cell being expanded. True when the
  // destination was seen; its parent is then GetDestParent().
  template <typename Grid>
  bool Run(int rows, int columns, int src, int dest, bool crossMove, Grid& grid);

  // The last run. A cell is reached once it has been scored; the source is reached with F = G = H = 0
  // and no parent (-1).
  int GetColumns() const { return _columns; }
  int GetRows() const { return _rows; }
  int GetSrc() const { return _src; }
  int GetDest() const { return _dest; }
  int GetDestParent() const { return _destParent; }
  bool IsReached(int cell) const {
    std::uint32_t state = StateOf(cell);
    return state == OPEN || state == CLOSED;
  }
  // Of a reached cell.
  int GetParent(int cell) const {
    if (cell == _src) return -1;
    return cell - _moves[static_cast<Mark>(_marks[static_cast<std::size_t>(cell)] - _stamp) / MOVE];
  }
  float GetG(int cell) const { return _g[static_cast<std::size_t>(cell)]; }
  float GetH(int cell) const { return cell == _src ? 0.0f : Estimate(cell / _columns, cell % _columns); }
  float GetF(int cell) const { return GetG(cell) + GetH(cell); }
  // The reached cells of the last run, the source first, then in the order they were first scored.
  const std::vector<int>& GetReached() const { return _reached; }
  // True once a run has been made.
  bool HasRun() const { return _stamp != 0; }

  // The distance to the destination: straight-line with diagonal moves, in steps without.
  float Estimate(int row, int column) const {
    int dr = row - _destRow;
    int dc = column - _destColumn;
    if (_crossMove) return std::sqrt(static_cast<float>(dr * dr + dc * dc));
    return static_cast<float>(std::abs(dr) + std::abs(dc));
  }

 private:
  // A cell's mark is the stamp of the search that last touched it plus its state and, once reached,
  // MOVE times the number of the move that reached it (its place in _moves).
  static constexpr std::uint32_t OPEN = 0;     // scored, waiting in the open list
  static constexpr std::uint32_t CLOSED = 1;   // expanded
  static constexpr std::uint32_t BLOCKED = 2;  // found to be an obstacle
  static constexpr std::uint32_t UNTOUCHED = 3;
  static constexpr std::uint32_t MOVE = 4;
  static constexpr std::uint32_t STATES = 8 * MOVE;  // stamps advance by this much per search

  using Mark = std::uint16_t;  // small, so that the marks of a large grid stay in a near cache

  std::uint32_t StateOf(int cell) const {
    std::uint32_t offset = static_cast<Mark>(_marks[static_cast<std::size_t>(cell)] - _stamp);
    return offset < STATES ? offset % MOVE : UNTOUCHED;
  }
  void Begin(int rows, int columns, int src, int dest, bool crossMove);
  // Tries the neighbour `cell` at (row, column) of the expanded cell `from`, reached by move `move`;
  // true when it is the destination.
  template <typename Grid>
  [[gnu::always_inline]] inline bool Try(int from, float fromG, int cell, int row, int column, std::uint32_t move,
                                         float cost, Grid& grid);

  std::vector<Mark> _marks;
  std::vector<float> _g;  // of reached cells
  GridOpenList _open;
  std::vector<int> _reached;
  // The cell numbers of the eight moves: up, down, right, left, up-right, up-left, down-right,
  // down-left.
  int _moves[8] = {};
  Mark _stamp = 0;
  int _rows = 0;
  int _columns = 0;
  int _src = 0;
  int _dest = 0;
  int _destRow = 0;
  int _destColumn = 0;
  int _destParent = -1;
  bool _crossMove = false;
};

template <typename Grid>
bool GridAStar::Try(int from, float fromG, int cell, int row, int column, std::uint32_t move, float cost, Grid& grid) {
  if (cell == _dest) {
    _destParent = from;
    return true;
  }
  const std::size_t at = static_cast<std::size_t>(cell);
  const std::uint32_t state = StateOf(cell);
  if (state == CLOSED || state == BLOCKED) return false;
  const bool listed = state == OPEN;
  if (!listed && grid.IsObstacle(cell)) {
    _marks[at] = static_cast<Mark>(_stamp + BLOCKED);
    return false;
  }
  const float g = fromG + cost;
  const float h = Estimate(row, column);
  const float f = g + h;
  if (!listed || f < _g[at] + h) {
    if (!listed) _reached.push_back(cell);
    _open.Push(f, h, cell);
    _marks[at] = static_cast<Mark>(_stamp + OPEN + move * MOVE);
    _g[at] = g;
    grid.Scored(cell, from, f, g, h);
  }
  return false;
}

template <typename Grid>
bool GridAStar::Run(int rows, int columns, int src, int dest, bool crossMove, Grid& grid) {
  Begin(rows, columns, src, dest, crossMove);
  while (!_open.Empty()) {
    const int cell = _open.Pop();
    const std::size_t at = static_cast<std::size_t>(cell);
    if (StateOf(cell) == CLOSED) continue;  // a later entry of a cell already expanded
    _marks[at] = static_cast<Mark>(_marks[at] + (CLOSED - OPEN));
    const float g = _g[at];
    const int row = cell / columns;
    const int column = cell - row * columns;
    const bool up = row > 0;
    const bool down = row + 1 < rows;
    const bool right = column + 1 < columns;
    const bool left = column > 0;
    // Ask for the neighbours' grid data together, before the tests that branch on it.
    if (up) grid.Prefetch(cell - columns);
    if (down) grid.Prefetch(cell + columns);
    if (right) grid.Prefetch(cell + 1);
    if (left) grid.Prefetch(cell - 1);
    if ((up && Try(cell, g, cell - columns, row - 1, column, 0, STRAIGHT_COST, grid)) ||
        (down && Try(cell, g, cell + columns, row + 1, column, 1, STRAIGHT_COST, grid)) ||
        (right && Try(cell, g, cell + 1, row, column + 1, 2, STRAIGHT_COST, grid)) ||
        (left && Try(cell, g, cell - 1, row, column - 1, 3, STRAIGHT_COST, grid))) {
      return true;
    }
    if (crossMove &&
        ((up && right && Try(cell, g, cell - columns + 1, row - 1, column + 1, 4, DIAGONAL_COST, grid)) ||
         (up && left && Try(cell, g, cell - columns - 1, row - 1, column - 1, 5, DIAGONAL_COST, grid)) ||
         (down && right && Try(cell, g, cell + columns + 1, row + 1, column + 1, 6, DIAGONAL_COST, grid)) ||
         (down && left && Try(cell, g, cell + columns - 1, row + 1, column - 1, 7, DIAGONAL_COST, grid)))) {
      return true;
    }
  }
  return false;
}

}  // namespace framework
