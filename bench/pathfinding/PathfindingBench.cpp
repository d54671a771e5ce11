// Our grid searches on large grids, and A* measured against the Boost Graph Library's astar_search
// on the same grid in the same process, each side timed alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Vector2Int.h"
#include "framework/maze/MazeDataGenerator.h"
#include "framework/pathfinding/PathfindingAStar.h"
#include "framework/pathfinding/PathfindingAStarClassic.h"
#include "framework/pathfinding/PathfindingTileConnect.h"

using engine::Vector2Int;
using framework::Matrix;
using framework::MazeDataGenerator;
using framework::PathfindingAStar;
using framework::PathfindingAStarClassic;
using framework::PathfindingTileConnect;

namespace {

constexpr int SIDE = 512;
constexpr int OBSTACLE_PERCENT = 20;

using Tile = framework::PathfindingAStar::PlainTile;

using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                                    boost::property<boost::edge_weight_t, float>>;
using Vertex = boost::graph_traits<Graph>::vertex_descriptor;

// Carries no data: throwing it is how the visitor leaves astar_search, which otherwise runs until
// its queue is empty.
struct FoundGoal {};

// Stops the search when the goal is taken off the queue and counts the cells reached and expanded.
class GoalVisitor : public boost::default_astar_visitor {
 public:
  GoalVisitor(Vertex goal, std::size_t* reached, std::size_t* expanded)
      : _goal(goal), _reached(reached), _expanded(expanded) {}
  template <class G>
  void discover_vertex(Vertex, const G&) {
    ++*_reached;
  }
  template <class G>
  void examine_vertex(Vertex u, const G&) {
    ++*_expanded;
    if (u == _goal) throw FoundGoal{};
  }

 private:
  Vertex _goal;
  std::size_t* _reached;
  std::size_t* _expanded;
};

// The same estimates as our searches: Manhattan for four directions, straight line for eight.
class GridHeuristic : public boost::astar_heuristic<Graph, float> {
 public:
  GridHeuristic(Vector2Int goal, bool eight) : _goal(goal), _eight(eight) {}
  float operator()(Vertex v) const {
    // Undoes the vertex numbering row * SIDE + column, with x as the row and y as the column.
    // Vertex 1029 gives row 2, column 5. The graph must be numbered the same way.
    int dr = static_cast<int>(v) / SIDE - _goal.x;
    int dc = static_cast<int>(v) % SIDE - _goal.y;
    if (_eight) return std::sqrt(static_cast<float>(dr * dr + dc * dc));
    return static_cast<float>(std::abs(dr) + std::abs(dc));
  }

 private:
  Vector2Int _goal;
  bool _eight;
};

// The grids of the benchmarks, all 512 x 512.
enum EGrid {
  RANDOM = 0,     // 20 % obstacles from a fixed seed, corner to corner
  MAZE = 1,       // a maze of 256 x 256 rooms one cell apart, corner room to corner room
  NEXT_DOOR = 2,  // the random grid, between two open cells side by side in its middle
};

// One grid in every form the searches take, with the Boost graphs of its four- and eight-direction
// moves.
struct World {
  Matrix<int> values;  // 0 is an obstacle
  Matrix<Tile> cells;
  // Points into cells, so the pointers hold only while this object's own cells stay where they
  // are. A copied World would still point at the cells of the first.
  Matrix<PathfindingAStar::ITile*> tiles;
  Graph graphs[2];  // four, eight directions
  Vector2Int src{0, 0};
  Vector2Int dest{SIDE - 1, SIDE - 1};

  explicit World(EGrid grid) : values(SIDE, SIDE, 1), cells(SIDE, SIDE), tiles(SIDE, SIDE) {
    if (grid == MAZE) {
      CarveMaze();
    } else {
      engine::Random::InitState(512);
      for (int& v : values.Cells()) v = engine::Random::Range(0, 100) < OBSTACLE_PERCENT ? 0 : 1;
      if (grid == NEXT_DOOR) {
        src = {SIDE / 2, SIDE / 2};
        dest = {SIDE / 2, SIDE / 2 + 1};
      }
      values(src.x, src.y) = 1;
      values(dest.x, dest.y) = 1;
    }
    for (int r = 0; r < SIDE; ++r) {
      for (int c = 0; c < SIDE; ++c) {
        cells(r, c).SetIsObstacle(values(r, c) == 0);
        tiles(r, c) = &cells(r, c);
      }
    }
    for (int eight = 0; eight < 2; ++eight) {
      Graph& g = graphs[eight];
      g = Graph(static_cast<std::size_t>(SIDE) * SIDE);
      const Vector2Int forward[] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}};
      for (int r = 0; r < SIDE; ++r) {
        for (int c = 0; c < SIDE; ++c) {
          if (values(r, c) == 0) continue;
          for (int k = 0; k < (eight ? 4 : 2); ++k) {
            Vector2Int n{r + forward[k].x, c + forward[k].y};
            if (!values.Contains(n.x, n.y) || values(n.x, n.y) == 0) continue;
            boost::add_edge(static_cast<Vertex>(r * SIDE + c), static_cast<Vertex>(n.x * SIDE + n.y),
                            k < 2 ? 1.0f : PathfindingAStar::DIAGONAL_COST, g);
          }
        }
      }
    }
  }

  // Room (i, j) of the maze is the cell (2i, 2j); a fallen wall opens the cell between two rooms.
  // The last row and column stay solid.
  void CarveMaze() {
    constexpr int ROOMS = SIDE / 2;
    engine::Random::InitState(256);
    MazeDataGenerator maze;
    maze.Generate(ROOMS, ROOMS, 0, 0, ROOMS - 1, ROOMS - 1);
    for (int& v : values.Cells()) v = 0;
    for (int i = 0; i < ROOMS; ++i) {
      for (int j = 0; j < ROOMS; ++j) {
        const MazeDataGenerator::Data& room = maze.GetCell(i, j);
        values(2 * i, 2 * j) = 1;
        if (!room.WallRight && j + 1 < ROOMS) values(2 * i, 2 * j + 1) = 1;
        if (!room.WallBottom && i + 1 < ROOMS) values(2 * i + 1, 2 * j) = 1;
      }
    }
    dest = {SIDE - 2, SIDE - 2};
  }
};

World& TheWorld(EGrid grid) {
  static std::unique_ptr<World> worlds[3];
  if (!worlds[grid]) worlds[grid] = std::make_unique<World>(grid);
  return *worlds[grid];
}

// Boost's A* with its maps allocated once, as our searches keep theirs.
struct BoostSearch {
  std::vector<Vertex> predecessor;
  std::vector<float> distance;
  std::vector<float> cost;
  std::vector<boost::default_color_type> color;
  std::size_t reached = 0;
  std::size_t expanded = 0;

  // Cells on the path, 0 when there is none.
  std::size_t Run(const World& world, bool eight) {
    const Graph& g = world.graphs[eight ? 1 : 0];
    std::size_t n = boost::num_vertices(g);
    predecessor.resize(n);
    distance.resize(n);
    cost.resize(n);
    color.resize(n);
    reached = 0;
    expanded = 0;
    auto index = boost::get(boost::vertex_index, g);
    Vertex start = static_cast<Vertex>(world.src.x * SIDE + world.src.y);
    Vertex goal = static_cast<Vertex>(world.dest.x * SIDE + world.dest.y);
    try {
      boost::astar_search(g, start, GridHeuristic(world.dest, eight),
                          boost::predecessor_map(boost::make_iterator_property_map(predecessor.begin(), index))
                              .distance_map(boost::make_iterator_property_map(distance.begin(), index))
                              .rank_map(boost::make_iterator_property_map(cost.begin(), index))
                              .color_map(boost::make_iterator_property_map(color.begin(), index))
                              .visitor(GoalVisitor(goal, &reached, &expanded)));
    } catch (const FoundGoal&) {
      std::size_t cells = 1;
      for (Vertex v = goal; v != start; v = predecessor[v]) ++cells;
      return cells;
    }
    return 0;
  }
};

// Turns a failed search into 0 cells, the same sign for no path that BoostSearch::Run gives, so
// callers test all the searches alike.
std::size_t RunTiles(PathfindingAStar& search, World& world, std::vector<PathfindingAStar::ITile*>& result) {
  return search.Search(world.tiles, world.src.x, world.src.y, world.dest.x, world.dest.y, result) ? result.size() : 0;
}

std::size_t RunClassic(PathfindingAStarClassic& search, World& world, std::vector<Vector2Int>& result) {
  return search.Search(world.values, world.src.x, world.src.y, world.dest.x, world.dest.y, result) ? result.size() : 0;
}

// The cells the last tile search reached (scored at least once), the source included.
std::size_t ReachedTiles(const World& world) {
  return static_cast<std::size_t>(std::count_if(world.cells.Cells().begin(), world.cells.Cells().end(),
                                                [](const Tile& t) { return t.GetF() != PathfindingAStar::UNREACHED; }));
}

// Pushes the searches' data out of every cache by streaming through a buffer twice the size of the
// last-level cache.
void EvictCaches() {
  static std::vector<std::uint64_t> buffer(64u * 1024u * 1024u / sizeof(std::uint64_t));
  static std::uint64_t pass = 0;
  ++pass;
  for (std::uint64_t& word : buffer) word += pass;
  benchmark::DoNotOptimize(buffer.data());
  benchmark::ClobberMemory();
}

void BM_AStarTiles(benchmark::State& state) {
  World& world = TheWorld(static_cast<EGrid>(state.range(0)));
  PathfindingAStar search;
  search.CrossMove = state.range(1) == 8;
  std::vector<PathfindingAStar::ITile*> result;
  std::size_t cells = 0;
  for (auto _ : state) benchmark::DoNotOptimize(cells = RunTiles(search, world, result));
  if (cells == 0) state.SkipWithError("no path");
  state.counters["path_cells"] = static_cast<double>(cells);
  state.counters["reached"] = static_cast<double>(ReachedTiles(world));
}

void BM_AStarClassic(benchmark::State& state) {
  World& world = TheWorld(static_cast<EGrid>(state.range(0)));
  PathfindingAStarClassic search;
  search.CrossMove = state.range(1) == 8;
  std::vector<Vector2Int> result;
  std::size_t cells = 0;
  for (auto _ : state) benchmark::DoNotOptimize(cells = RunClassic(search, world, result));
  if (cells == 0) state.SkipWithError("no path");
  state.counters["path_cells"] = static_cast<double>(cells);
}

void BM_AStarBoost(benchmark::State& state) {
  World& world = TheWorld(static_cast<EGrid>(state.range(0)));
  BoostSearch search;
  std::size_t cells = 0;
  for (auto _ : state) benchmark::DoNotOptimize(cells = search.Run(world, state.range(1) == 8));
  if (cells == 0) state.SkipWithError("no path");
  state.counters["path_cells"] = static_cast<double>(cells);
  state.counters["reached"] = static_cast<double>(search.reached);
  state.counters["expanded"] = static_cast<double>(search.expanded);
}

double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  std::size_t n = samples.size();
  return n % 2 == 1 ? samples[n / 2] : 0.5 * (samples[n / 2 - 1] + samples[n / 2]);
}

// Our two searches and Boost's on the same grid, between the same cells, in four directions. Each
// side is timed alone, and the side that goes first turns with every iteration. Cold: the caches are
// emptied before each timed search. Warm: each timed search follows WARM_UPS untimed ones of the
// same side; Boost's graph, a block for every vertex and every edge, outgrows the last-level cache,
// and after a single warm-up it runs twice as slow as on its own, after eight within a tenth of it.
// The counters: the median time of each side, Boost's over ours (how many times faster ours is),
// and the cells each side reached.
void BM_AStarRatioToBoost(benchmark::State& state) {
  constexpr int WARM_UPS = 8;
  using Clock = std::chrono::steady_clock;
  World& world = TheWorld(static_cast<EGrid>(state.range(0)));
  const bool cold = state.range(1) != 0;
  PathfindingAStar tiles;
  PathfindingAStarClassic classic;
  BoostSearch boost;
  std::vector<PathfindingAStar::ITile*> tileResult;
  std::vector<Vector2Int> classicResult;
  std::vector<double> times[3];
  std::size_t cells[3] = {0, 0, 0};
  auto run = [&](int side) {
    switch (side) {
      case 0:
        return RunTiles(tiles, world, tileResult);
      case 1:
        return RunClassic(classic, world, classicResult);
      default:
        return boost.Run(world, false);
    }
  };
  int first = 0;
  for (auto _ : state) {
    for (int k = 0; k < 3; ++k) {
      int side = (first + k) % 3;
      if (cold) {
        EvictCaches();
      } else {
        for (int w = 0; w < WARM_UPS; ++w) run(side);
      }
      auto t0 = Clock::now();
      cells[side] = run(side);
      auto t1 = Clock::now();
      times[side].push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    first = (first + 1) % 3;
  }
  if (cells[0] == 0 || cells[1] == 0 || cells[2] == 0) state.SkipWithError("no path");
  double tilesMs = Median(times[0]);
  double classicMs = Median(times[1]);
  double boostMs = Median(times[2]);
  state.counters["tiles_ms"] = tilesMs;
  state.counters["classic_ms"] = classicMs;
  state.counters["boost_ms"] = boostMs;
  state.counters["boost_over_tiles"] = boostMs / tilesMs;
  state.counters["boost_over_classic"] = boostMs / classicMs;
  state.counters["path_cells"] = static_cast<double>(cells[0]);
  state.counters["boost_path_cells"] = static_cast<double>(cells[2]);
  state.counters["tiles_reached"] = static_cast<double>(ReachedTiles(world));
  state.counters["boost_reached"] = static_cast<double>(boost.reached);
  state.counters["boost_expanded"] = static_cast<double>(boost.expanded);
}

void GridArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"grid", "directions"});
  b->Args({RANDOM, 4})->Args({RANDOM, 8})->Args({MAZE, 4})->Args({NEXT_DOOR, 4});
}

BENCHMARK(BM_AStarTiles)->Apply(GridArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AStarClassic)->Apply(GridArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AStarBoost)->Apply(GridArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AStarRatioToBoost)
    ->ArgNames({"grid", "cold"})
    ->ArgsProduct({{RANDOM, MAZE, NEXT_DOOR}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// A 64 x 64 board with 30 % obstacles and a fixed list of end-point pairs, one search per pair.
struct Board {
  static constexpr int BOARD_SIDE = 64;
  static constexpr int BOARD_OBSTACLE_PERCENT = 30;
  Matrix<PathfindingTileConnect::TempTile> cells{BOARD_SIDE, BOARD_SIDE};
  Matrix<PathfindingTileConnect::ITile*> tiles{BOARD_SIDE, BOARD_SIDE};
  std::vector<std::pair<Vector2Int, Vector2Int>> pairs;

  Board() {
    engine::Random::InitState(64);
    for (int r = 0; r < BOARD_SIDE; ++r) {
      for (int c = 0; c < BOARD_SIDE; ++c) {
        cells(r, c).SetIsObstacle(engine::Random::Range(0, 100) < BOARD_OBSTACLE_PERCENT);
        tiles(r, c) = &cells(r, c);
      }
    }
    while (pairs.size() < 32) {
      Vector2Int a{engine::Random::Range(0, BOARD_SIDE), engine::Random::Range(0, BOARD_SIDE)};
      Vector2Int b{engine::Random::Range(0, BOARD_SIDE), engine::Random::Range(0, BOARD_SIDE)};
      if (a == b || cells(a.x, a.y).IsObstacle() || cells(b.x, b.y).IsObstacle()) continue;
      pairs.emplace_back(a, b);
    }
  }
};

void BM_TileConnect64(benchmark::State& state) {
  // Static, so both modes search the same board and the same pairs, and it is built once, outside
  // the timed loop.
  static Board board;
  PathfindingTileConnect search;
  search.FastMode = state.range(0) != 0;
  std::vector<PathfindingTileConnect::ITile*> result;
  int connected = 0;
  int turnSum = 0;
  for (auto _ : state) {
    // Reset on each pass, so the counters describe one pass over the pairs and do not grow with
    // the iteration count.
    connected = 0;
    turnSum = 0;
    for (const auto& [a, b] : board.pairs) {
      int turns = 0;
      if (search.Search(board.tiles, a.x, a.y, b.x, b.y, result, turns)) {
        ++connected;
        turnSum += turns;
      }
    }
    benchmark::DoNotOptimize(turnSum);
  }
  // One item is one search, 32 per iteration, so the reported rate is searches per second.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(board.pairs.size()));
  state.counters["connected"] = connected;
  // The mean is over connected pairs only: 50 turns in 20 connections give 2.5. With no connection
  // it is 0 instead of a division by zero.
  state.counters["mean_turns"] = connected > 0 ? static_cast<double>(turnSum) / connected : 0.0;
}
BENCHMARK(BM_TileConnect64)->ArgName("fast")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
