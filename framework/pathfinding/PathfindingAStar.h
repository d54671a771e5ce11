#pragma once
#include <vector>

#include "framework/pathfinding/GridAStar.h"
#include "framework/pathfinding/GridWalk.h"
#include "framework/pathfinding/Matrix.h"

namespace framework {

// A* between two cells of a grid of caller-owned tiles, in four directions or, with CrossMove, in
// eight. The search writes its bookkeeping into the tiles and ends the first time the destination
// is seen next to the tile being expanded, so with CrossMove the path is not always the cheapest.
// One search at a time per object and per grid; the object can be reused for any number of searches.
//
// After a search every tile of the grid holds its indices and, unless the search reached it, no
// parent and F, G, H unreached. The search keeps its own bookkeeping and copies it into a tile when it
// scores it. On a grid new to the object (another matrix, size or storage than its last search's) it
// numbers and clears every tile first; on the grid of its last search it clears, once done, only the
// tiles that search wrote and this one did not. So a grid searched by several objects in turn, or
// tiles swapped into the matrix between two searches, may keep older bookkeeping in tiles the latest
// search did not reach; the paths never depend on it.
class PathfindingAStar {
 public:
  // The F, G and H of a tile not reached yet.
  static constexpr float UNREACHED = GridAStar::UNREACHED;
  static constexpr float STRAIGHT_COST = GridAStar::STRAIGHT_COST;
  static constexpr float DIAGONAL_COST = GridAStar::DIAGONAL_COST;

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
    // Laid out without padding between members: 40 bytes with the table pointer, not 48.
    ITile* _parent = nullptr;
    int _row = 0;
    int _column = 0;
    float _f = 0.0f;
    float _g = 0.0f;
    float _h = 0.0f;
    bool _obstacle = false;
  };

  bool CrossMove = false;
  // The source and destination never count as obstacles.
  bool ConsiderSourceDestTileIsNotObstacle = false;

  // The coordinate form with the Row and Column of the two tiles.
  bool Search(const Matrix<ITile*>& matrix, const ITile& src, const ITile& dest, std::vector<ITile*>& result);
  // True when a path was found: `result` then holds it from the destination tile back to the source
  // tile, both included. On false `result` is left as it was; bad end points are logged as errors, and
  // so is a cell without a tile (looked for in the whole grid when it is new to the object, otherwise
  // where the search goes; the tiles scored before then keep what the search wrote).
  bool Search(const Matrix<ITile*>& matrix, int srcRow, int srcColumn, int destRow, int destColumn,
              std::vector<ITile*>& result);

 private:
  bool IsObstacle(int row, int column) const;
  // Whether `matrix` is the grid of the last search that wrote its tiles.
  bool IsKnownGrid(const Matrix<ITile*>& matrix) const;
  // Numbers every tile and clears its bookkeeping.
  static void ResetAll(const Matrix<ITile*>& matrix);
  // Clears the bookkeeping the last search wrote in tiles this one did not write.
  void ClearOthers(const Matrix<ITile*>& matrix, bool found);

  const Matrix<ITile*>* _matrix = nullptr;
  GridWalk _walk;
  GridAStar _search;
  // The grid whose tiles the last search wrote, and the cells it wrote.
  const Matrix<ITile*>* _knownGrid = nullptr;
  const ITile* const* _knownCells = nullptr;
  int _knownRows = 0;
  int _knownColumns = 0;
  std::vector<int> _written;
};

}  // namespace framework
