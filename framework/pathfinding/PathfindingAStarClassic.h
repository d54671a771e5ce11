#pragma once
#include <vector>

#include "engine/core/Vector2Int.h"
#include "framework/pathfinding/GridAStar.h"
#include "framework/pathfinding/GridWalk.h"
#include "framework/pathfinding/Matrix.h"

namespace framework {

// The A* search of PathfindingAStar on a grid of integers, where cells equal to ObstacleValue are
// obstacles. The grid is never written: the bookkeeping lives in the search object, which keeps it
// between searches and touches only the cells a search reaches.
// One search at a time per object; the object can be reused for any number of searches.
class PathfindingAStarClassic {
 public:
  static constexpr float UNREACHED = GridAStar::UNREACHED;
  static constexpr float STRAIGHT_COST = GridAStar::STRAIGHT_COST;
  static constexpr float DIAGONAL_COST = GridAStar::DIAGONAL_COST;

  // The bookkeeping of one cell. A cell not reached has parent (-1, -1); the source is its own parent.
  struct Tile {
    int Row = 0;
    int Column = 0;
    int ParentRow = -1;
    int ParentColumn = -1;
    float F = UNREACHED;
    float G = UNREACHED;
    float H = UNREACHED;
  };

  bool CrossMove = false;
  bool ConsiderSourceDestTileIsNotObstacle = false;
  int ObstacleValue = 0;

  // True when a path was found: `result` then holds it as (x = row, y = column) from the destination
  // back to the source, both included. On false `result` is left as it was; bad end points are logged.
  bool Search(const Matrix<int>& matrix, int srcRow, int srcColumn, int destRow, int destColumn,
              std::vector<engine::Vector2Int>& result);

  // The bookkeeping of (row, column) after the last search that ran: a cell it did not reach, or one
  // outside its grid, reads as not reached (parent (-1, -1), F, G and H unreached), and so does every
  // cell before the first search. The destination has its parent once found, and no F, G or H.
  Tile GetTile(int row, int column) const;

 private:
  bool IsObstacle(int row, int column) const;

  const Matrix<int>* _matrix = nullptr;
  GridWalk _walk;
  GridAStar _search;
};

}  // namespace framework
