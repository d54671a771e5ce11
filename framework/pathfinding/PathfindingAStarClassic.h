#pragma once
#include <limits>
#include <vector>

#include "engine/core/Vector2Int.h"
#include "framework/pathfinding/GridWalk.h"
#include "framework/pathfinding/Matrix.h"
#include "framework/pathfinding/OpenList.h"

namespace framework {

// The A* search of PathfindingAStar on a grid of integers, where cells equal to ObstacleValue are
// obstacles. The grid is never written: the bookkeeping lives in the search object.
// One search at a time per object; the object can be reused for any number of searches.
class PathfindingAStarClassic {
 public:
  static constexpr float UNREACHED = std::numeric_limits<float>::max();
  static constexpr float STRAIGHT_COST = 1.0f;
  static constexpr float DIAGONAL_COST = 1.414f;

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

  // The bookkeeping of the last search.
  const Matrix<Tile>& GetTiles() const { return _tiles; }

 private:
  // Key of the open list, the F a cell had when it was listed: lowest F first, then nearer the destination.
  struct Key {
    float f;
    float h;
    bool operator<(const Key& o) const { return f < o.f || (f == o.f && h < o.h); }
  };

  bool IsObstacle(int row, int column) const;
  bool TryNeighbour(const Tile& from, int row, int column, bool diagonal);

  const Matrix<int>* _matrix = nullptr;
  GridWalk _walk;
  Matrix<Tile> _tiles;
  OpenList<Key> _openList;
};

}  // namespace framework
