// Our grid searches on large grids, and A* measured against the Boost Graph Library's astar_search
// on the same grid in the same process.
#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Vector2Int.h"
#include "framework/pathfinding/PathfindingAStar.h"
#include "framework/pathfinding/PathfindingAStarClassic.h"
#include "framework/pathfinding/PathfindingTileConnect.h"

using engine::Vector2Int;
using framework::Matrix;
using framework::PathfindingAStar;
using framework::PathfindingAStarClassic;
using framework::PathfindingTileConnect;

namespace {

constexpr int SIDE = 512;
constexpr int OBSTACLE_PERCENT = 30;

using Tile = framework::PathfindingAStar::PlainTile;

using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                                    boost::property<boost::edge_weight_t, float>>;
using Vertex = boost::graph_traits<Graph>::vertex_descriptor;

// Carries no data: throwing it is how the visitor leaves astar_search, which otherwise runs until
// its queue is empty.
struct FoundGoal {};

// Stops the search when the goal is taken off the queue, not when it is first seen. By then its
// predecessor is set, so the path can be walked back from it.
class GoalVisitor : public boost::default_astar_visitor {
 public:
  explicit GoalVisitor(Vertex goal) : _goal(goal) {}
  template <class G>
  void examine_vertex(Vertex u, const G&) {
    if (u == _goal) throw FoundGoal{};
  }

 private:
  Vertex _goal;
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

// A 512 x 512 grid with 30 % obstacles from a fixed seed, corner to corner, in every form the
// searches take, with the Boost graphs of its four- and eight-direction moves.
struct World {
  Matrix<int> values;  // 0 is an obstacle
  Matrix<Tile> cells;
  // Points into cells, so the pointers hold only while this object's own cells stay where they
  // are. A copied World would still point at the cells of the first.
  Matrix<PathfindingAStar::ITile*> tiles;
  Graph graphs[2];  // four, eight directions
  Vector2Int src{0, 0};
  Vector2Int dest{SIDE - 1, SIDE - 1};

  World() : values(SIDE, SIDE, 1), cells(SIDE, SIDE), tiles(SIDE, SIDE) {
    // Seeded right before the fill, so the grid is the same in every process whatever drew random
    // numbers earlier.
    engine::Random::InitState(512);
    for (int& v : values.Cells()) v = engine::Random::Range(0, 100) < OBSTACLE_PERCENT ? 0 : 1;
    // The fill may have put an obstacle on either end, so both are opened here, before the tiles
    // and the graphs are derived from the values.
    values(src.x, src.y) = 1;
    values(dest.x, dest.y) = 1;
    for (int r = 0; r < SIDE; ++r) {
      for (int c = 0; c < SIDE; ++c) {
        cells(r, c).SetIsObstacle(values(r, c) == 0);
        tiles(r, c) = &cells(r, c);
      }
    }
    for (int eight = 0; eight < 2; ++eight) {
      Graph& g = graphs[eight];
      g = Graph(static_cast<std::size_t>(SIDE) * SIDE);
      // Right, down, down-right and down-left: half of the eight directions. The graph is
      // undirected, so the opposite moves come with these; listing all eight would store each edge
      // twice.
      const Vector2Int forward[] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}};
      for (int r = 0; r < SIDE; ++r) {
        for (int c = 0; c < SIDE; ++c) {
          // An obstacle keeps its vertex but gets no edges, so vertex numbers still follow from
          // row and column.
          if (values(r, c) == 0) continue;
          // The first two entries are the straight moves, so four directions use k 0 and 1 and
          // eight directions use all four entries.
          for (int k = 0; k < (eight ? 4 : 2); ++k) {
            Vector2Int n{r + forward[k].x, c + forward[k].y};
            // The bounds test must come first, as it guards the read after it: from column 511 a
            // step right gives column 512, which is skipped. For a diagonal only its two end cells
            // are checked, not the cells beside it.
            if (!values.Contains(n.x, n.y) || values(n.x, n.y) == 0) continue;
            boost::add_edge(static_cast<Vertex>(r * SIDE + c), static_cast<Vertex>(n.x * SIDE + n.y),
                            k < 2 ? 1.0f : PathfindingAStar::DIAGONAL_COST, g);
          }
        }
      }
    }
  }
};

// Built on the first call and then shared. The benchmarks call it before their loops, so building
// the grid and graphs is not timed.
World& TheWorld() {
  static World world;
  return world;
}

// Boost's A* with its maps allocated once, as our searches keep theirs.
struct BoostSearch {
  std::vector<Vertex> predecessor;
  std::vector<float> distance;
  std::vector<float> cost;
  std::vector<boost::default_color_type> color;

  // Cells on the path, 0 when there is none.
  std::size_t Run(const World& world, bool eight) {
    const Graph& g = world.graphs[eight ? 1 : 0];
    std::size_t n = boost::num_vertices(g);
    // Only the first run allocates; later ones find the vectors already at this size. Values left
    // from the run before do no harm, since astar_search initialises its maps for every vertex
    // before it starts.
    predecessor.resize(n);
    distance.resize(n);
    cost.resize(n);
    color.resize(n);
    auto index = boost::get(boost::vertex_index, g);
    Vertex start = static_cast<Vertex>(world.src.x * SIDE + world.src.y);
    Vertex goal = static_cast<Vertex>(world.dest.x * SIDE + world.dest.y);
    try {
      boost::astar_search(g, start, GridHeuristic(world.dest, eight),
                          boost::predecessor_map(boost::make_iterator_property_map(predecessor.begin(), index))
                              .distance_map(boost::make_iterator_property_map(distance.begin(), index))
                              .rank_map(boost::make_iterator_property_map(cost.begin(), index))
                              .color_map(boost::make_iterator_property_map(color.begin(), index))
                              .visitor(GoalVisitor(goal)));
    } catch (const FoundGoal&) {
      // Starts at 1 for the goal itself and adds one for each step back to the start, so both ends
      // are counted: two adjacent cells give 2.
      std::size_t cells = 1;
      for (Vertex v = goal; v != start; v = predecessor[v]) ++cells;
      return cells;
    }
    // A normal return means the queue ran empty without the goal being examined, so it cannot be
    // reached.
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

void BM_AStarTiles(benchmark::State& state) {
  World& world = TheWorld();
  PathfindingAStar search;
  search.CrossMove = state.range(0) == 8;
  // Declared outside the loop, like the search object, so that iterations can reuse their storage.
  std::vector<PathfindingAStar::ITile*> result;
  std::size_t cells = 0;
  for (auto _ : state) benchmark::DoNotOptimize(cells = RunTiles(search, world, result));
  if (cells == 0) state.SkipWithError("no path");
  state.counters["path_cells"] = static_cast<double>(cells);
}

void BM_AStarClassic(benchmark::State& state) {
  World& world = TheWorld();
  PathfindingAStarClassic search;
  search.CrossMove = state.range(0) == 8;
  std::vector<Vector2Int> result;
  std::size_t cells = 0;
  for (auto _ : state) benchmark::DoNotOptimize(cells = RunClassic(search, world, result));
  if (cells == 0) state.SkipWithError("no path");
  state.counters["path_cells"] = static_cast<double>(cells);
}

void BM_AStarBoost(benchmark::State& state) {
  World& world = TheWorld();
  BoostSearch search;
  std::size_t cells = 0;
  for (auto _ : state) benchmark::DoNotOptimize(cells = search.Run(world, state.range(0) == 8));
  if (cells == 0) state.SkipWithError("no path");
  state.counters["path_cells"] = static_cast<double>(cells);
}

// The three searches in turn on the same grid; the counters are our times over Boost's.
void BM_AStarRatioToBoost(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  World& world = TheWorld();
  const bool eight = state.range(0) == 8;
  PathfindingAStar tiles;
  PathfindingAStarClassic classic;
  tiles.CrossMove = eight;
  classic.CrossMove = eight;
  BoostSearch boost;
  std::vector<PathfindingAStar::ITile*> tileResult;
  std::vector<Vector2Int> classicResult;
  // Summed over all iterations and divided only at the end.
  Clock::duration tilesTime{}, classicTime{}, boostTime{};
  std::size_t tilesCells = 0, classicCells = 0, boostCells = 0;
  for (auto _ : state) {
    // All three searches run within each iteration, so a slow spell of the machine tends to fall
    // on all of them and disturbs the ratios less. The time the benchmark itself reports is
    // therefore the sum of the three.
    auto t0 = Clock::now();
    tilesCells = RunTiles(tiles, world, tileResult);
    auto t1 = Clock::now();
    classicCells = RunClassic(classic, world, classicResult);
    auto t2 = Clock::now();
    boostCells = boost.Run(world, eight);
    auto t3 = Clock::now();
    tilesTime += t1 - t0;
    classicTime += t2 - t1;
    boostTime += t3 - t2;
  }
  if (tilesCells == 0 || classicCells == 0 || boostCells == 0) state.SkipWithError("no path");
  // Mean milliseconds per iteration. It is called only after the loop, when the iteration count is
  // complete.
  auto ms = [&](Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(state.iterations());
  };
  state.counters["tiles_ms"] = ms(tilesTime);
  state.counters["classic_ms"] = ms(classicTime);
  state.counters["boost_ms"] = ms(boostTime);
  // Below 1 means our search was quicker: 2 ms against 4 ms gives 0.5.
  state.counters["tiles_over_boost"] = ms(tilesTime) / ms(boostTime);
  state.counters["classic_over_boost"] = ms(classicTime) / ms(boostTime);
  state.counters["path_cells"] = static_cast<double>(tilesCells);
  // Reported beside our own count so the path lengths can be compared. These are cells, not costs,
  // so in eight directions equal counts do not prove equal costs.
  state.counters["boost_path_cells"] = static_cast<double>(boostCells);
}

BENCHMARK(BM_AStarTiles)->ArgName("directions")->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AStarClassic)->ArgName("directions")->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AStarBoost)->ArgName("directions")->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AStarRatioToBoost)->ArgName("directions")->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// A 64 x 64 board with 30 % obstacles and a fixed list of end-point pairs, one search per pair.
struct Board {
  static constexpr int BOARD_SIDE = 64;
  Matrix<PathfindingTileConnect::TempTile> cells{BOARD_SIDE, BOARD_SIDE};
  Matrix<PathfindingTileConnect::ITile*> tiles{BOARD_SIDE, BOARD_SIDE};
  std::vector<std::pair<Vector2Int, Vector2Int>> pairs;

  Board() {
    engine::Random::InitState(64);
    for (int r = 0; r < BOARD_SIDE; ++r) {
      for (int c = 0; c < BOARD_SIDE; ++c) {
        cells(r, c).SetIsObstacle(engine::Random::Range(0, 100) < OBSTACLE_PERCENT);
        tiles(r, c) = &cells(r, c);
      }
    }
    // Draws until 32 pairs are accepted, dropping those with equal ends or an end on an obstacle.
    // Nothing checks that the two ends can be connected, so a search may fail.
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
