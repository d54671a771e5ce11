#pragma once
#include <array>
#include <limits>
#include <vector>

#include "framework/pathfinding/GridWalk.h"
#include "framework/pathfinding/Matrix.h"
#include "framework/pathfinding/OpenList.h"

namespace framework {

// Finds a four-direction path between two tiles of a grid of caller-owned tiles with as few turns as
// possible and, among those, a low length: whether two tiles of a matching board can be linked by a
// line with few bends. It runs one best-first search for each direction of the first segment and keeps
// the best; the caller applies its own limit to the reported turn count.
// One search at a time per object and per grid: the search writes into the caller's tiles.
class PathfindingTileConnect {
 public:
  static constexpr float UNREACHED = std::numeric_limits<float>::max();

  // Rows grow downward, columns to the right.
  enum class EDirection {
    None = 0,
    LeftToRight = 1,  // to a larger column
    RightToLeft = 2,  // to a smaller column
    TopToBottom = 3,  // to a larger row
    BottomToTop = 4,  // to a smaller row
  };

  // A cell of the caller's grid. Everything but IsObstacle is written by the search.
  class ITile {
   public:
    virtual ~ITile() = default;
    virtual int GetRow() const = 0;
    virtual void SetRow(int row) = 0;
    virtual int GetColumn() const = 0;
    virtual void SetColumn(int column) = 0;
    virtual bool IsObstacle() const = 0;
    virtual void SetIsObstacle(bool obstacle) = 0;
    virtual ITile* GetParent() const = 0;
    virtual void SetParent(ITile* parent) = 0;
    // The move from Parent into this tile; for the source, the start direction of the search.
    virtual EDirection GetDirection() const = 0;
    virtual void SetDirection(EDirection direction) = 0;
    virtual float GetF() const = 0;
    virtual void SetF(float f) = 0;
    virtual float GetG() const = 0;
    virtual void SetG(float g) = 0;
    virtual float GetH() const = 0;
    virtual void SetH(float h) = 0;
    virtual int GetTurn() const = 0;
    virtual void SetTurn(int turn) = 0;
  };

  // A plain tile with one stored value per property.
  class TempTile final : public ITile {
   public:
    int GetRow() const override { return _row; }
    void SetRow(int row) override { _row = row; }
    int GetColumn() const override { return _column; }
    void SetColumn(int column) override { _column = column; }
    bool IsObstacle() const override { return _isObstacle; }
    void SetIsObstacle(bool obstacle) override { _isObstacle = obstacle; }
    ITile* GetParent() const override { return _parent; }
    void SetParent(ITile* parent) override { _parent = parent; }
    EDirection GetDirection() const override { return _direction; }
    void SetDirection(EDirection direction) override { _direction = direction; }
    float GetF() const override { return _f; }
    void SetF(float f) override { _f = f; }
    float GetG() const override { return _g; }
    void SetG(float g) override { _g = g; }
    float GetH() const override { return _h; }
    void SetH(float h) override { _h = h; }
    int GetTurn() const override { return _turn; }
    void SetTurn(int turn) override { _turn = turn; }

   private:
    int _row = 0;
    int _column = 0;
    bool _isObstacle = false;
    ITile* _parent = nullptr;
    EDirection _direction = EDirection::None;
    float _f = UNREACHED;
    float _g = UNREACHED;
    float _h = UNREACHED;
    int _turn = 0;
  };

  bool ConsiderSourceDestTileIsNotObstacle = false;
  // Skips the per-run copies of the tiles' state: the tiles are then left with the state of the last
  // run (BottomToTop) and only the returned list describes the chosen path (RebuildPath re-links it).
  bool FastMode = false;

  // The coordinate form with the Row and Column of the two tiles.
  bool Search(const Matrix<ITile*>& matrix, const ITile& src, const ITile& dest, std::vector<ITile*>& result,
              int& turnCount);
  // On true `result` holds the chosen path from the destination back to the source, both included, and
  // `turnCount` its number of turns (direction changes, the first segment being free). On false
  // neither is changed; bad end points are logged as errors.
  bool Search(const Matrix<ITile*>& matrix, int srcRow, int srcColumn, int destRow, int destColumn,
              std::vector<ITile*>& result, int& turnCount);

  // The direction of the move from the source cell to the destination cell; rows are compared first.
  static EDirection CalculateDirection(int srcRow, int srcColumn, int destRow, int destColumn);
  // Links every tile of the list but the last to the next one (Parent and Direction); the last
  // stays as it is.
  static void RebuildPath(const std::vector<ITile*>& path);

 private:
  // Key of the open list: fewest turns, then lowest F, then nearer the destination.
  struct Key {
    int turn;
    float f;
    float h;
    bool operator<(const Key& o) const {
      if (turn != o.turn) return turn < o.turn;
      if (f != o.f) return f < o.f;
      return h < o.h;
    }
  };
  struct RunResult {
    bool found = false;
    float f = 0.0f;
    int turns = 0;
  };

  bool IsObstacle(int row, int column) const;
  RunResult SearchFrom(EDirection start, std::vector<ITile*>& result);
  // True when (row, column) is the destination.
  bool TryNeighbour(ITile& from, int row, int column);
  void SaveState(Matrix<TempTile>& snapshot) const;
  void RestoreState(const Matrix<TempTile>& snapshot) const;
  // The search's state of a tile (all but Row, Column and IsObstacle).
  static void CopyState(const ITile& from, ITile& to);

  const Matrix<ITile*>* _matrix = nullptr;
  GridWalk _walk;
  OpenList<Key> _openList;
  std::array<std::vector<ITile*>, 4> _results;
  // The state of the best run so far, when it was not the run that is still in the tiles.
  Matrix<TempTile> _bestState;
};

}  // namespace framework
