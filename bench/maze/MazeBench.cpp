// Maze generation and path lookup on large mazes.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Random.h"
#include "framework/maze/MazeDataGenerator.h"

using framework::MazeDataGenerator;
using EPoint = framework::MazeDataGenerator::EPoint;

namespace {

// Each cell is asked only for its right and bottom wall, so a wall between two neighbours is
// counted once, not from both sides. A cell adds 0, 1 or 2: with the right wall gone and the
// bottom one standing it adds 1.
int WallsDown(const MazeDataGenerator& maze) {
  int count = 0;
  for (const auto& cell : maze.GetCells()) count += !cell.WallRight + !cell.WallBottom;
  return count;
}

// One corner to the opposite one.
void BM_MazeGenerateCornerToCorner(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const EPoint dests[] = {EPoint::BottomRight};
  MazeDataGenerator maze;
  int seed = 1;
  for (auto _ : state) {
    // Seeds run 1, 2, 3 and so on, so the time is a mean over different mazes, yet every run
    // starts with the same ones. Seeding is inside the timed loop.
    engine::Random::InitState(seed++);
    maze.Generate(side, side, EPoint::TopLeft, dests);
    benchmark::DoNotOptimize(maze.GetCells().data());
  }
  // Counted after the loop, so it costs no measured time and describes only the last maze
  // generated.
  state.counters["walls_down"] = WallsDown(maze);
  state.counters["cells"] = static_cast<double>(side) * side;
}
BENCHMARK(BM_MazeGenerateCornerToCorner)->Arg(256)->Arg(1024)->MinTime(3.0)->Unit(benchmark::kMillisecond);

// The centre to all four corners.
void BM_MazeGenerateCentreToCorners(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const EPoint dests[] = {EPoint::TopLeft, EPoint::TopRight, EPoint::BottomLeft, EPoint::BottomRight};
  MazeDataGenerator maze;
  int seed = 1;
  for (auto _ : state) {
    engine::Random::InitState(seed++);
    maze.Generate(side, side, EPoint::MiddleCenter, dests);
    benchmark::DoNotOptimize(maze.GetCells().data());
  }
  state.counters["walls_down"] = WallsDown(maze);
}
BENCHMARK(BM_MazeGenerateCentreToCorners)->Arg(256)->Arg(1024)->MinTime(3.0)->Unit(benchmark::kMillisecond);

void BM_MazePathfinding(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const EPoint dests[] = {EPoint::BottomRight};
  // A fixed seed, and generation before the loop: every iteration looks up the same path in the
  // same maze, and only the lookup is timed.
  engine::Random::InitState(7);
  MazeDataGenerator maze;
  maze.Generate(side, side, EPoint::TopLeft, dests);
  std::size_t length = 0;
  for (auto _ : state) {
    auto path = maze.Pathfinding(EPoint::TopLeft, EPoint::BottomRight);
    // A missing path becomes length 0, which is reported as an error after the loop.
    length = path ? path->size() : 0;
    benchmark::DoNotOptimize(length);
  }
  if (length == 0) state.SkipWithError("no path through the maze");
  state.counters["path_cells"] = static_cast<double>(length);
}
BENCHMARK(BM_MazePathfinding)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace
