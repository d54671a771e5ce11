/*
 * Stores the ends of a grid search and runs the checks that must pass before it starts, stopping
 * at the first failure.
 */
#include "framework/pathfinding/GridWalk.h"

#include "engine/core/Log.h"

namespace framework {

// Takes the values unchecked; ends off the grid are only caught by CheckOnGrid.
void GridWalk::SetEnds(int rows, int columns, int srcRow, int srcColumn, int destRow, int destColumn) {
  _rows = rows;
  _columns = columns;
  _srcRow = srcRow;
  _srcColumn = srcColumn;
  _destRow = destRow;
  _destColumn = destColumn;
}

bool GridWalk::CheckOnGrid(bool filled) const {
  if (!Contains(_srcRow, _srcColumn)) {
    engine::Log::Error("Source is invalid");
    return false;
  }
  if (!Contains(_destRow, _destColumn)) {
    engine::Log::Error("Destination is invalid");
    return false;
  }
  if (!filled) {
    engine::Log::Error("The grid has a cell without a tile");
    return false;
  }
  return true;
}

bool GridWalk::CheckApart(bool endIsObstacle) const {
  // Tested before equality, so two equal ends on an obstacle are reported as an obstacle.
  if (endIsObstacle) {
    engine::Log::Error("Source or the destination is obstacle");
    return false;
  }
  if (_srcRow == _destRow && _srcColumn == _destColumn) {
    engine::Log::Error("We are already at the destination");
    return false;
  }
  return true;
}

}  // namespace framework
