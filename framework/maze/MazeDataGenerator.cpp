/*
 * Carves a random maze and finds ways through it. Generate checks its input, resets cells and
 * sets, then lets Carve open walls until the destinations share the source's set. Pathfinding asks
 * the same sets whether a way exists before it walks the open walls. Walls and sets must therefore
 * agree: Carve pairs each opened wall with one union. Positions held in a Vector2Int have the row
 * in x and the column in y.
 */
#include "framework/maze/MazeDataGenerator.h"

#include <array>
#include <cstdint>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace framework {

namespace {
// Indexed by wall number, so the order must match the WALL_..._INDEX constants. Opposite walls are
// two apart, which Carve relies on to find the neighbour's side.
constexpr std::array<engine::Vector2Int, 4> WALL_STEPS = {
    engine::Vector2Int{-1, 0},  // top
    engine::Vector2Int{0, 1},   // right
    engine::Vector2Int{1, 0},   // bottom
    engine::Vector2Int{0, -1},  // left
};

// The writable counterpart of HasWall. The default case stands for WALL_LEFT_INDEX, so the number
// must be 0 to 3.
bool& WallOf(MazeDataGenerator::Data& cell, int wall) {
  switch (wall) {
    case MazeDataGenerator::WALL_TOP_INDEX:
      return cell.WallTop;
    case MazeDataGenerator::WALL_RIGHT_INDEX:
      return cell.WallRight;
    case MazeDataGenerator::WALL_BOTTOM_INDEX:
      return cell.WallBottom;
    default:
      return cell.WallLeft;
  }
}

// GetSourceCell returns a reference, so the cell it falls back on has to outlive the call.
const MazeDataGenerator::Data EMPTY_CELL{};
}  // namespace

bool MazeDataGenerator::Data::HasWall(int wall) const {
  switch (wall) {
    case WALL_TOP_INDEX:
      return WallTop;
    case WALL_RIGHT_INDEX:
      return WallRight;
    case WALL_BOTTOM_INDEX:
      return WallBottom;
    case WALL_LEFT_INDEX:
      return WallLeft;
    // An unknown number counts as a standing wall, so no way leads through it.
    default:
      return true;
  }
}

const MazeDataGenerator::Data& MazeDataGenerator::GetSourceCell() const {
  return _cells.empty() ? EMPTY_CELL : _cells[static_cast<std::size_t>(_sourceIndex)];
}

// Halves round down: 5 columns have their centre at 2, and so do 4, the right one of the middle
// pair. A size of 0 gives -1 for the bottom or right edge, which the callers' range checks refuse.
engine::Vector2Int MazeDataGenerator::ExtractPoint(int row, int column, EPoint point) {
  switch (point) {
    case EPoint::TopLeft:
      return {0, 0};
    case EPoint::TopCenter:
      return {0, column / 2};
    case EPoint::TopRight:
      return {0, column - 1};
    case EPoint::MiddleLeft:
      return {row / 2, 0};
    case EPoint::MiddleCenter:
      return {row / 2, column / 2};
    case EPoint::MiddleRight:
      return {row / 2, column - 1};
    case EPoint::BottomLeft:
      return {row - 1, 0};
    case EPoint::BottomCenter:
      return {row - 1, column / 2};
    case EPoint::BottomRight:
      return {row - 1, column - 1};
  }
  return {0, 0};
}

bool MazeDataGenerator::Generate(int row, int column, EPoint source, std::span<const EPoint> dests) {
  engine::Vector2Int s = ExtractPoint(row, column, source);
  std::vector<int> destRows;
  std::vector<int> destColumns;
  destRows.reserve(dests.size());
  destColumns.reserve(dests.size());
  for (EPoint dest : dests) {
    engine::Vector2Int d = ExtractPoint(row, column, dest);
    destRows.push_back(d.x);
    destColumns.push_back(d.y);
  }
  // A bad size may have produced meaningless points above, but the called form checks the size
  // before it looks at them.
  return Generate(row, column, s.x, s.y, destRows, destColumns);
}

bool MazeDataGenerator::Generate(int row, int column, int sourceRow, int sourceColumn, int destRow, int destColumn) {
  const int destRows[] = {destRow};
  const int destColumns[] = {destColumn};
  return Generate(row, column, sourceRow, sourceColumn, destRows, destColumns);
}

bool MazeDataGenerator::Generate(int row, int column, int sourceRow, int sourceColumn, std::span<const int> destRows,
                                 std::span<const int> destColumns) {
  // Cell indices are int, so the product is tested in 64 bits: 50000 x 50000 is 2500000000, which
  // an int cannot hold.
  if (row < 1 || column < 1 || static_cast<std::int64_t>(row) * column > std::numeric_limits<int>::max()) {
    engine::Log::Error("Maze size {0}x{1} is invalid", row, column);
    return false;
  }
  auto inside = [&](int i, int j) { return i >= 0 && i < row && j >= 0 && j < column; };
  if (!inside(sourceRow, sourceColumn)) {
    engine::Log::Error("Maze source ({0}, {1}) is outside the maze", sourceRow, sourceColumn);
    return false;
  }
  if (destRows.size() != destColumns.size()) {
    engine::Log::Error("Maze destinations have {0} rows but {1} columns", destRows.size(), destColumns.size());
    return false;
  }
  for (std::size_t k = 0; k < destRows.size(); ++k) {
    if (!inside(destRows[k], destColumns[k])) {
      engine::Log::Error("Maze destination ({0}, {1}) is outside the maze", destRows[k], destColumns[k]);
      return false;
    }
  }

  // Members are written only from here on, after the last check that can fail, so a refused call
  // leaves the previous maze whole.
  _row = row;
  _column = column;
  _cells.assign(static_cast<std::size_t>(row) * static_cast<std::size_t>(column), Data{});
  // Each cell starts as a set of its own, which matches the cells' default of four standing walls.
  _sets = DisjointSet(row * column);
  for (int i = 0; i < row; ++i) {
    for (int j = 0; j < column; ++j) {
      Data& cell = CellAt(i, j);
      cell.Row = i;
      cell.Column = j;
      // The same formula as in CellAt and GetCell: with 5 columns the cell (2, 3) has index 13.
      cell.Index = column * i + j;
    }
  }
  _sourceIndex = column * sourceRow + sourceColumn;
  _destIndices.resize(destRows.size());
  for (std::size_t k = 0; k < destRows.size(); ++k) _destIndices[k] = column * destRows[k] + destColumns[k];

  Carve();
  return true;
}

// The source's root is looked up on each call because a union can replace it. Without destinations
// the answer is true at once, and Carve opens nothing.
bool MazeDataGenerator::AllDestinationsConnected(std::size_t& firstOpen) {
  // Sets only ever merge, so a destination once connected stays connected: the scan resumes at
  // the first one that was not.
  int sourceSet = _sets.FindSet(_sourceIndex);
  while (firstOpen < _destIndices.size()) {
    if (_sets.FindSet(_destIndices[firstOpen]) != sourceSet) return false;
    ++firstOpen;
  }
  return true;
}

// Draws a random cell and wall, and simply draws again when that wall cannot be used. While a
// destination is still apart, some standing wall separates two sets, so a usable draw remains.
// Each union leaves one set fewer, so at most cell count - 1 walls are opened.
void MazeDataGenerator::Carve() {
  // The destinations are tested before every draw; the sets change only at a union, so testing again
  // after each union gives the same answers without the lookups in between.
  std::size_t firstOpen = 0;
  bool connected = AllDestinationsConnected(firstOpen);
  while (!connected) {
    int i = engine::Random::Range(0, _row);
    int j = engine::Random::Range(0, _column);
    int wall = engine::Random::Range(0, 4);

    Data& cell = CellAt(i, j);
    if (!cell.HasWall(wall)) continue;
    engine::Vector2Int step = WALL_STEPS[static_cast<std::size_t>(wall)];
    int ni = i + step.x;
    int nj = j + step.y;
    if (!Contains(ni, nj)) continue;  // a border wall
    Data& neighbour = CellAt(ni, nj);
    // Both sides are already connected, and opening this wall would close a loop.
    if (_sets.FindSet(cell.Index) == _sets.FindSet(neighbour.Index)) continue;

    // Each cell stores its own copy of a shared wall, so both are cleared. Top (0) pairs with the
    // neighbour's bottom (2), and left (3) with its right, as (3 + 2) % 4 = 1.
    WallOf(cell, wall) = false;
    WallOf(neighbour, (wall + 2) % 4) = false;
    _sets.Union(neighbour.Index, cell.Index);
    connected = AllDestinationsConnected(firstOpen);
  }
}

std::optional<std::vector<MazeDataGenerator::Data>> MazeDataGenerator::Pathfinding(EPoint source, EPoint dest) {
  engine::Vector2Int s = ExtractPoint(_row, _column, source);
  engine::Vector2Int d = ExtractPoint(_row, _column, dest);
  return Pathfinding(s.x, s.y, d.x, d.y);
}

// A depth-first walk from the source that notes for each reached cell where it came from. The
// passages have no loops, so the first way found is the only one and no search for a shorter one
// is needed.
std::optional<std::vector<MazeDataGenerator::Data>> MazeDataGenerator::Pathfinding(int sourceRow, int sourceColumn,
                                                                                   int destRow, int destColumn) {
  if (!Contains(sourceRow, sourceColumn) || !Contains(destRow, destColumn)) {
    engine::Log::Error("Maze path from ({0}, {1}) to ({2}, {3}) leaves the maze", sourceRow, sourceColumn, destRow,
                       destColumn);
    return std::nullopt;
  }
  const int s = _column * sourceRow + sourceColumn;
  const int d = _column * destRow + destColumn;
  const int sourceSet = _sets.FindSet(s);
  // Answers without a walk, and without a log entry: an unconnected pair is a normal result.
  if (_sets.FindSet(d) != sourceSet) return std::nullopt;
  if (s == d) return std::vector<Data>{_cells[static_cast<std::size_t>(s)]};

  constexpr int NONE = -1;
  // Serves as the visited mark too: NONE means not reached yet.
  std::vector<int> cameFrom(_cells.size(), NONE);
  std::vector<int> stack{s};
  // The source counts as reached, so no neighbour can claim it as its way back.
  cameFrom[static_cast<std::size_t>(s)] = s;
  while (cameFrom[static_cast<std::size_t>(d)] == NONE) {
    if (stack.empty()) return std::nullopt;  // the sets promised a passage that the walls do not have
    const Data& cell = _cells[static_cast<std::size_t>(stack.back())];
    stack.pop_back();
    for (int wall = WALL_TOP_INDEX; wall <= WALL_LEFT_INDEX; ++wall) {
      if (cell.HasWall(wall)) continue;
      engine::Vector2Int step = WALL_STEPS[static_cast<std::size_t>(wall)];
      int ni = cell.Row + step.x;
      int nj = cell.Column + step.y;
      if (!Contains(ni, nj)) continue;
      int n = _column * ni + nj;
      // A reached cell keeps its first way back, so the trace below cannot run in circles.
      if (cameFrom[static_cast<std::size_t>(n)] != NONE || _sets.FindSet(n) != sourceSet) continue;
      cameFrom[static_cast<std::size_t>(n)] = cell.Index;
      stack.push_back(n);
    }
  }

  std::vector<Data> path;
  // Follows the notes backwards: with 2 columns and a way 0, 1, 3 from s = 0 to d = 3, the path is
  // 3, 1, 0. The cells are copied, so a later Generate does not change it.
  for (int at = d; at != s; at = cameFrom[static_cast<std::size_t>(at)])
    path.push_back(_cells[static_cast<std::size_t>(at)]);
  path.push_back(_cells[static_cast<std::size_t>(s)]);
  return path;
}

}  // namespace framework
