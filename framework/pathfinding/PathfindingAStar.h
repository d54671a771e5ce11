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

  // A plain tile with one stored value per property, for callers without tiles of their own.
  class PlainTile final : public ITile {
   public:
    int GetRow() const override { return _row; }
    void SetRow(int row) override { _row = row; }
    int GetColumn() const override { return _column; }
    void SetColumn(int column) override { _column = column; }
    bool IsObstacle() const override { return _obstacle; }
    void SetIsObstacle(bool obstacle) override { _obstacle = obstacle; }
    ITile* GetParent() const override { return _parent; }
    void SetParent(ITile* parent) override { _parent = parent; }
    float GetF() const override { return _f; }
    void SetF(float f) override { _f = f; }
    float GetG() const override { return _g; }
    void SetG(float g) override { _g = g; }
    float GetH() const override { return _h; }
    void SetH(float h) override { _h = h; }

   private:
    int _row = 0;
    int _column = 0;
    bool _obstacle = false;
    ITile* _parent = nullptr;
    float _f = 0.0f;
    float _g = 0.0f;
    float _h = 0.0f;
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
