#pragma once
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Vector2Int.h"
#include "framework/maze/DisjointSet.h"

namespace framework {

// A rectangular maze of cells with four walls each. Generate knocks down random walls between cells
// that are not connected yet, until the source cell is connected to every destination cell; the
// passages never form a loop, so two connected cells have exactly one path between them.
// The maze is data only: drawing it is the caller's business. Walls are drawn from engine::Random.
class MazeDataGenerator {
 public:
  static constexpr int WALL_TOP_INDEX = 0;
  static constexpr int WALL_RIGHT_INDEX = 1;
  static constexpr int WALL_BOTTOM_INDEX = 2;
  static constexpr int WALL_LEFT_INDEX = 3;

  // One cell. Row 0 is the top, column 0 the left; Index is its element in the connectivity sets.
  struct Data {
    int Row = 0;
    int Column = 0;
    int Index = 0;
    bool WallTop = true;
    bool WallBottom = true;
    bool WallLeft = true;
    bool WallRight = true;

    // The wall of the given number (WALL_TOP_INDEX ... WALL_LEFT_INDEX).
    bool HasWall(int wall) const;
    bool operator==(const Data&) const = default;
  };

  enum class EPoint {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
  };

  // The cell (x = row, y = column) of a named position in a maze of row x column cells.
  static engine::Vector2Int ExtractPoint(int row, int column, EPoint point);

  // Each form returns false and logs an error, keeping the previous maze, when the maze has no cell
  // or a given cell lies outside it.
  bool Generate(int row, int column, EPoint source, std::span<const EPoint> dests);
  bool Generate(int row, int column, int sourceRow, int sourceColumn, int destRow, int destColumn);
  // Destination k is (destRows[k], destColumns[k]); both lists must be as long.
  bool Generate(int row, int column, int sourceRow, int sourceColumn, std::span<const int> destRows,
                std::span<const int> destColumns);

  // The cells from the destination back to the source, both included; none when the two cells are not
  // connected or one lies outside the maze. From a cell to itself: that one cell.
  std::optional<std::vector<Data>> Pathfinding(EPoint source, EPoint dest);
  std::optional<std::vector<Data>> Pathfinding(int sourceRow, int sourceColumn, int destRow, int destColumn);

  int GetRow() const { return _row; }
  int GetColumn() const { return _column; }
  // Before the first Generate: a default cell.
  const Data& GetSourceCell() const;
  // The destination cells in the order given (several may be the same cell).
  int GetDestCount() const { return static_cast<int>(_destIndices.size()); }
  const Data& GetDestCell(int k) const {
    return _cells[static_cast<std::size_t>(_destIndices[static_cast<std::size_t>(k)])];
  }
  // All cells, row by row: the cell (i, j) is at Index = column count * i + j.
  std::span<const Data> GetCells() const { return _cells; }
  const Data& GetCell(int row, int column) const { return _cells[static_cast<std::size_t>(_column * row + column)]; }
  bool Contains(int row, int column) const { return row >= 0 && row < _row && column >= 0 && column < _column; }
  // The connectivity of the cells by Index.
  DisjointSet& GetSets() { return _sets; }

 private:
  Data& CellAt(int row, int column) { return _cells[static_cast<std::size_t>(_column * row + column)]; }
  bool AllDestinationsConnected(std::size_t& firstOpen);
  void Carve();

  int _row = 0;
  int _column = 0;
  int _sourceIndex = 0;
  std::vector<int> _destIndices;
  std::vector<Data> _cells;
  DisjointSet _sets;
};

}  // namespace framework
