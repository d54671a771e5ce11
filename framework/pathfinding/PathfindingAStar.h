#pragma once
#include <limits>
#include <vector>

#include "framework/pathfinding/GridWalk.h"
#include "framework/pathfinding/Matrix.h"
#include "framework/pathfinding/OpenList.h"

namespace framework {

// A* between two cells of a grid of caller-owned tiles, in four directions or, with CrossMove, in
// eight. The search writes its bookkeeping into the tiles and ends the first time the destination
// is seen next to the tile being expanded, so with CrossMove the path is not always the cheapest.
// One search at a time per object and per grid; the object can be reused for any number of searches.
class PathfindingAStar {
 public:
  // The F, G and H of a tile not reached yet.
  static constexpr float UNREACHED = std::numeric_limits<float>::max();
  static constexpr float STRAIGHT_COST = 1.0f;
  static constexpr float DIAGONAL_COST = 1.414f;

  // A cell of the caller's grid. Row, Column, Parent, F, G and H are written by the search;
  // IsObstacle is the caller's.
  class ITile {
   public:
    virtual ~ITile() = default;
    virtual int GetRow() const = 0;
    virtual void SetRow(int row) = 0;
    virtual int GetColumn() const = 0;
    virtual void SetColumn(int column) = 0;
    virtual bool IsObstacle() const = 0;
    virtual void SetIsObstacle(bool obstacle) = 0;
    // The tile the best known route arrives from; none for the source and for tiles not reached.
    virtual ITile* GetParent() const = 0;
    virtual void SetParent(ITile* parent) = 0;
    virtual float GetF() const = 0;
    virtual void SetF(float f) = 0;
    virtual float GetG() const = 0;
    virtual void SetG(float g) = 0;
    virtual float GetH() const = 0;
    virtual void SetH(float h) = 0;
  };

  bool CrossMove = false;
  // The source and destination never count as obstacles.
  bool ConsiderSourceDestTileIsNotObstacle = false;

  // The coordinate form with the Row and Column of the two tiles.
  bool Search(const Matrix<ITile*>& matrix, const ITile& src, const ITile& dest, std::vector<ITile*>& result);
  // True when a path was found: `result` then holds it from the destination tile back to the source
  // tile, both included. On false `result` is left as it was; bad end points are logged as errors.
  bool Search(const Matrix<ITile*>& matrix, int srcRow, int srcColumn, int destRow, int destColumn,
              std::vector<ITile*>& result);

 private:
  // Key of the open list: lowest F first, then the tile nearer the destination.
  struct Key {
    float f;
    float h;
    bool operator<(const Key& o) const { return f < o.f || (f == o.f && h < o.h); }
  };

  bool IsObstacle(int row, int column) const;
  // True when (row, column) is the destination.
  bool TryNeighbour(ITile& from, int row, int column, bool diagonal);

  const Matrix<ITile*>* _matrix = nullptr;
  GridWalk _walk;
  OpenList<Key> _openList;
};

}  // namespace framework
