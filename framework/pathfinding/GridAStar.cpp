#include "framework/pathfinding/GridAStar.h"

#include <algorithm>

namespace framework {

void GridAStar::Begin(int rows, int columns, int src, int dest, bool crossMove) {
  std::size_t cells = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
  if (_marks.size() < cells) {
    _marks.resize(cells, 0);
    _g.resize(cells, UNREACHED);
  }
  if (_stamp > std::numeric_limits<Mark>::max() - 2 * STATES) {
    // Every mark could now match a stamp to come: forget them all, once in two thousand searches.
    std::fill(_marks.begin(), _marks.end(), Mark{0});
    _stamp = 0;
  }
  _stamp = static_cast<Mark>(_stamp + STATES);
  _rows = rows;
  _columns = columns;
  _src = src;
  _dest = dest;
  _destRow = dest / columns;
  _destColumn = dest % columns;
  _destParent = -1;
  _crossMove = crossMove;
  const int moves[8] = {-columns, columns, 1, -1, 1 - columns, -1 - columns, 1 + columns, columns - 1};
  for (int k = 0; k < 8; ++k) _moves[k] = moves[k];

  // Four-direction keys are whole numbers, which the buckets of the open list take.
  _open.Begin(!crossMove, rows + columns);
  _reached.clear();
  _marks[static_cast<std::size_t>(src)] = static_cast<Mark>(_stamp + OPEN);
  _g[static_cast<std::size_t>(src)] = 0.0f;
  _reached.push_back(src);
  _open.Push(0.0f, 0.0f, src);
}

}  // namespace framework
