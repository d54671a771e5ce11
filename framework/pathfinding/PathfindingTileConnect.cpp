/*
 * Links two tiles with few turns by searching the same grid four times, once per start direction,
 * and keeping the best run. Each run resets the caller's tiles and records parent, direction, cost
 * and turns in them, so a later run wipes the state of an earlier one. Search therefore copies
 * each run's path into _results and, outside fast mode, saves and restores the tile state of the
 * winner.
 */
#include "framework/pathfinding/PathfindingTileConnect.h"

#include <algorithm>

namespace framework {

namespace {
// The order matters: on a full tie the earlier direction wins, and the tiles hold the state of the
// last one when the loop ends.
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
  // A move that changes both row and column counts as vertical: (2, 2) to (3, 5) gives
  // TopToBottom. The steps of the search change just one of them.
  if (destRow > srcRow) return EDirection::TopToBottom;
  if (destRow < srcRow) return EDirection::BottomToTop;
  if (destColumn > srcColumn) return EDirection::LeftToRight;
  if (destColumn < srcColumn) return EDirection::RightToLeft;
  return EDirection::None;
}

void PathfindingTileConnect::RebuildPath(const std::vector<ITile*>& path) {
  // The list runs from destination to source, so the next entry is the parent and the direction is
  // taken from it to the tile. Writing i + 1 < size, not i < size - 1, keeps an empty list from
  // wrapping around.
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
  _walk.SetEnds(matrix.GetRows(), matrix.GetColumns(), srcRow, srcColumn, destRow, destColumn);
  bool filled = std::find(matrix.Cells().begin(), matrix.Cells().end(), nullptr) == matrix.Cells().end();
  if (!_walk.CheckEnds([this](int row, int column) { return IsObstacle(row, column); }, filled)) return false;

  // Fewest turns wins, then the lower F, then the earlier run. Outside fast mode the tiles must end
  // with the state of the chosen run: it is kept aside unless it is the last run, whose state the
  // tiles still hold.
  std::size_t best = START_DIRECTIONS.size();
  RunResult bestRun;
  for (std::size_t run = 0; run < START_DIRECTIONS.size(); ++run) {
    // SearchFrom only appends, so the path of the previous search has to go first.
    _results[run].clear();
    RunResult found = SearchFrom(START_DIRECTIONS[run], _results[run]);
    if (!found.found) continue;
    // A run with 1 turn and F 9 beats one with 2 turns and F 5; F decides only when the turns are
    // equal.
    if (best == START_DIRECTIONS.size() || found.turns < bestRun.turns ||
        (found.turns == bestRun.turns && found.f < bestRun.f)) {
      best = run;
      bestRun = found;
      // Saved at once, since the next run resets the tiles. A better run later overwrites the
      // snapshot.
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
  if (ConsiderSourceDestTileIsNotObstacle && _walk.IsEnd(row, column)) return false;
  return (*_matrix)(row, column)->IsObstacle();
}

PathfindingTileConnect::RunResult PathfindingTileConnect::SearchFrom(EDirection start, std::vector<ITile*>& result) {
  const Matrix<ITile*>& matrix = *_matrix;
  // Every run needs a full reset: leftover turns and costs would make TryNeighbour refuse routes,
  // and the source's null parent ends the path walk below.
  for (int r = 0; r < matrix.GetRows(); ++r) {
    for (int c = 0; c < matrix.GetColumns(); ++c) {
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

  ITile* source = matrix(_walk.GetSrcRow(), _walk.GetSrcColumn());
  // The start direction makes a first step along it free and charges one turn for any other. In
  // the LeftToRight run, stepping down from the source already gives 1 turn.
  source->SetDirection(start);
  source->SetF(0.0f);
  source->SetG(0.0f);
  source->SetH(0.0f);
  source->SetTurn(0);
  _walk.Begin(_openList, Key{0, 0.0f, 0.0f});

  bool found = false;
  int r = 0;
  int c = 0;
  while (!found && _walk.Next(_openList, r, c)) {
    ITile& tile = *matrix(r, c);
    found = GridWalk::ForNeighbours(
        r, c, false, [this, &tile](int row, int column, bool) { return TryNeighbour(tile, row, column); });
  }
  if (!found) return {};

  ITile* dest = matrix(_walk.GetDestRow(), _walk.GetDestColumn());
  for (ITile* tile = dest; tile != nullptr; tile = tile->GetParent()) result.push_back(tile);
  return {true, dest->GetF(), dest->GetTurn()};
}

bool PathfindingTileConnect::TryNeighbour(ITile& from, int row, int column) {
  if (!_walk.Contains(row, column)) return false;
  // The destination gets no early exit here: it must pass these tests and have its costs recorded,
  // because SearchFrom reads its F and turns.
  if (_walk.IsExpanded(row, column) || IsObstacle(row, column)) return false;
  ITile& tile = *(*_matrix)(row, column);

  float g = from.GetG() + 1.0f;
  float h = _walk.Estimate(row, column, false);
  float f = g + h;
  EDirection direction = CalculateDirection(from.GetRow(), from.GetColumn(), row, column);
  int turns = from.GetTurn();
  // From (0, 0) in the LeftToRight run, the step to (0, 1) keeps 0 turns and the next one to (1,
  // 1) makes it 1.
  if (direction != EDirection::None && from.GetDirection() != EDirection::None && direction != from.GetDirection()) {
    ++turns;
  }
  // Turns outrank length, so a longer route with fewer turns replaces the recorded one, in the
  // same order as the open list's Key.
  if (tile.GetF() == UNREACHED || turns < tile.GetTurn() || (turns == tile.GetTurn() && f < tile.GetF())) {
    _walk.Push(_openList, Key{turns, f, h}, row, column);
    tile.SetParent(&from);
    tile.SetDirection(direction);
    tile.SetF(f);
    tile.SetG(g);
    tile.SetH(h);
    tile.SetTurn(turns);
  }
  return _walk.IsDestination(row, column);
}

void PathfindingTileConnect::SaveState(Matrix<TempTile>& snapshot) const {
  const Matrix<ITile*>& matrix = *_matrix;
  snapshot.Resize(matrix.GetRows(), matrix.GetColumns());
  // Cells are paired by index, which works because the snapshot has just been given the grid's
  // size. RestoreState relies on the same match.
  for (std::size_t i = 0; i < matrix.Cells().size(); ++i) CopyState(*matrix.Cells()[i], snapshot.Cells()[i]);
}

void PathfindingTileConnect::RestoreState(const Matrix<TempTile>& snapshot) const {
  const Matrix<ITile*>& matrix = *_matrix;
  for (std::size_t i = 0; i < matrix.Cells().size(); ++i) CopyState(snapshot.Cells()[i], *matrix.Cells()[i]);
}

void PathfindingTileConnect::CopyState(const ITile& from, ITile& to) {
  // The parent is copied as a pointer to one of the caller's tiles, not to a snapshot entry, so
  // the links are still right after a restore.
  to.SetParent(from.GetParent());
  to.SetDirection(from.GetDirection());
  to.SetF(from.GetF());
  to.SetG(from.GetG());
  to.SetH(from.GetH());
  to.SetTurn(from.GetTurn());
}

}  // namespace framework
