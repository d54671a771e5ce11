#include "framework/pathfinding/PathfindingTileConnect.h"

#include <cstdlib>

#include "engine/core/Log.h"

namespace framework {

namespace {
constexpr std::array<PathfindingTileConnect::EDirection, 4> START_DIRECTIONS = {
    PathfindingTileConnect::EDirection::LeftToRight,
    PathfindingTileConnect::EDirection::RightToLeft,
    PathfindingTileConnect::EDirection::TopToBottom,
    PathfindingTileConnect::EDirection::BottomToTop,
};
constexpr std::size_t LAST_RUN = START_DIRECTIONS.size() - 1;
}  // namespace

PathfindingTileConnect::EDirection PathfindingTileConnect::CalculateDirection(int srcRow, int srcColumn, int destRow,
                                                                              int destColumn) {
  if (destRow > srcRow) return EDirection::TopToBottom;
  if (destRow < srcRow) return EDirection::BottomToTop;
  if (destColumn > srcColumn) return EDirection::LeftToRight;
  if (destColumn < srcColumn) return EDirection::RightToLeft;
  return EDirection::None;
}

void PathfindingTileConnect::RebuildPath(const std::vector<ITile*>& path) {
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    ITile* tile = path[i];
    ITile* next = path[i + 1];
    tile->SetParent(next);
    tile->SetDirection(CalculateDirection(next->GetRow(), next->GetColumn(), tile->GetRow(), tile->GetColumn()));
  }
}

bool PathfindingTileConnect::Search(const Matrix<ITile*>& matrix, const ITile& src, const ITile& dest,
                                    std::vector<ITile*>& result, int& turnCount) {
  return Search(matrix, src.GetRow(), src.GetColumn(), dest.GetRow(), dest.GetColumn(), result, turnCount);
}

bool PathfindingTileConnect::Search(const Matrix<ITile*>& matrix, int srcRow, int srcColumn, int destRow,
                                    int destColumn, std::vector<ITile*>& result, int& turnCount) {
  _matrix = &matrix;
  _maxRow = matrix.GetRows();
  _maxColumn = matrix.GetColumns();
  _srcRow = srcRow;
  _srcColumn = srcColumn;
  _destRow = destRow;
  _destColumn = destColumn;

  if (!matrix.Contains(srcRow, srcColumn)) {
    engine::Log::Error("Source is invalid");
    return false;
  }
  if (!matrix.Contains(destRow, destColumn)) {
    engine::Log::Error("Destination is invalid");
    return false;
  }
  for (ITile* tile : matrix.Cells()) {
    if (tile == nullptr) {
      engine::Log::Error("The grid has a cell without a tile");
      return false;
    }
  }
  if (IsObstacle(srcRow, srcColumn) || IsObstacle(destRow, destColumn)) {
    engine::Log::Error("Source or the destination is obstacle");
    return false;
  }
  if (srcRow == destRow && srcColumn == destColumn) {
    engine::Log::Error("We are already at the destination");
    return false;
  }

  // Fewest turns wins, then the lower F, then the earlier run. Outside fast mode the tiles must end
  // with the state of the chosen run: it is kept aside unless it is the last run, whose state the
  // tiles still hold.
  std::size_t best = START_DIRECTIONS.size();
  RunResult bestRun;
  for (std::size_t run = 0; run < START_DIRECTIONS.size(); ++run) {
    _results[run].clear();
    RunResult found = SearchFrom(START_DIRECTIONS[run], _results[run]);
    if (!found.found) continue;
    if (best == START_DIRECTIONS.size() || found.turns < bestRun.turns ||
        (found.turns == bestRun.turns && found.f < bestRun.f)) {
      best = run;
      bestRun = found;
      if (!FastMode && run != LAST_RUN) SaveState(_bestState);
    }
  }
  if (best == START_DIRECTIONS.size()) return false;

  result.clear();
  turnCount = bestRun.turns;
  result.insert(result.end(), _results[best].begin(), _results[best].end());
  if (!FastMode && best != LAST_RUN) RestoreState(_bestState);
  return true;
}

bool PathfindingTileConnect::IsObstacle(int row, int column) const {
  if (ConsiderSourceDestTileIsNotObstacle &&
      ((row == _srcRow && column == _srcColumn) || (row == _destRow && column == _destColumn))) {
    return false;
  }
  return (*_matrix)(row, column)->IsObstacle();
}

PathfindingTileConnect::RunResult PathfindingTileConnect::SearchFrom(EDirection start, std::vector<ITile*>& result) {
  const Matrix<ITile*>& matrix = *_matrix;
  _closedList.Resize(_maxRow, _maxColumn, 0);
  for (int r = 0; r < _maxRow; ++r) {
    for (int c = 0; c < _maxColumn; ++c) {
      ITile* tile = matrix(r, c);
      tile->SetRow(r);
      tile->SetColumn(c);
      tile->SetParent(nullptr);
      tile->SetDirection(EDirection::None);
      tile->SetF(UNREACHED);
      tile->SetG(UNREACHED);
      tile->SetH(UNREACHED);
      tile->SetTurn(0);
    }
  }

  ITile* source = matrix(_srcRow, _srcColumn);
  source->SetDirection(start);
  source->SetF(0.0f);
  source->SetG(0.0f);
  source->SetH(0.0f);
  source->SetTurn(0);
  _openList.Clear();
  _openList.Push({0, 0.0f, 0.0f}, _srcRow * _maxColumn + _srcColumn);

  for (;;) {
    if (_openList.Empty()) return {};
    int cell = _openList.Pop();
    int r = cell / _maxColumn;
    int c = cell % _maxColumn;
    // A tile is listed again each time its route improves; only its first entry is expanded.
    if (_closedList(r, c) != 0) continue;
    _closedList(r, c) = 1;
    ITile& tile = *matrix(r, c);
    if (TryNeighbour(tile, r - 1, c) || TryNeighbour(tile, r + 1, c) || TryNeighbour(tile, r, c + 1) ||
        TryNeighbour(tile, r, c - 1)) {
      break;
    }
  }

  ITile* dest = matrix(_destRow, _destColumn);
  RunResult found{true, dest->GetF(), dest->GetTurn()};
  for (ITile* tile = dest; tile != nullptr; tile = tile->GetParent()) result.push_back(tile);
  return found;
}

bool PathfindingTileConnect::TryNeighbour(ITile& from, int row, int column) {
  if (row < 0 || row >= _maxRow || column < 0 || column >= _maxColumn) return false;
  if (_closedList(row, column) != 0 || IsObstacle(row, column)) return false;
  ITile& tile = *(*_matrix)(row, column);

  float g = from.GetG() + 1.0f;
  float h = static_cast<float>(std::abs(row - _destRow) + std::abs(column - _destColumn));
  float f = g + h;
  EDirection direction = CalculateDirection(from.GetRow(), from.GetColumn(), row, column);
  int turns = from.GetTurn();
  if (direction != EDirection::None && from.GetDirection() != EDirection::None && direction != from.GetDirection()) {
    ++turns;
  }
  if (tile.GetF() == UNREACHED || turns < tile.GetTurn() || (turns == tile.GetTurn() && f < tile.GetF())) {
    _openList.Push({turns, f, h}, row * _maxColumn + column);
    tile.SetParent(&from);
    tile.SetDirection(direction);
    tile.SetF(f);
    tile.SetG(g);
    tile.SetH(h);
    tile.SetTurn(turns);
  }
  return row == _destRow && column == _destColumn;
}

void PathfindingTileConnect::SaveState(Matrix<TempTile>& snapshot) const {
  const Matrix<ITile*>& matrix = *_matrix;
  snapshot.Resize(_maxRow, _maxColumn);
  for (std::size_t i = 0; i < matrix.Cells().size(); ++i) {
    const ITile& from = *matrix.Cells()[i];
    TempTile& to = snapshot.Cells()[i];
    to.SetParent(from.GetParent());
    to.SetDirection(from.GetDirection());
    to.SetF(from.GetF());
    to.SetG(from.GetG());
    to.SetH(from.GetH());
    to.SetTurn(from.GetTurn());
  }
}

void PathfindingTileConnect::RestoreState(const Matrix<TempTile>& snapshot) const {
  const Matrix<ITile*>& matrix = *_matrix;
  for (std::size_t i = 0; i < matrix.Cells().size(); ++i) {
    const TempTile& from = snapshot.Cells()[i];
    ITile& to = *matrix.Cells()[i];
    to.SetParent(from.GetParent());
    to.SetDirection(from.GetDirection());
    to.SetF(from.GetF());
    to.SetG(from.GetG());
    to.SetH(from.GetH());
    to.SetTurn(from.GetTurn());
  }
}

}  // namespace framework
