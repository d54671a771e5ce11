#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/navigation/NavFixture.h"

namespace testing_nav {
namespace {

using engine::NavMesh;
using engine::NavMeshBuilder;
using engine::NavMeshBuildSettings;

using BakeTest = NavTest;

TEST_F(BakeTest, ABoxObstacleLeavesAHoleCarvedByTheAgentRadius) {
  const auto& data = FloorWithBox();
  ASSERT_FALSE(data.IsEmpty());
  NavMesh::AddNavMeshData(data);

  // The floor shrinks by the radius around the box (3 x 3 with rounded corners) and by the radius
  // and one cell at its outer edge, where Recast also drops the ledge cells: 8.67 x 8.67.
  EXPECT_NEAR(data.WalkableArea(), 75.1f - 9.0f, 1.0f);

  struct Probe {
    Vector3 point;
    float maxDistance;
    bool found;
  };
  const Probe probes[] = {
      {{0, 0, 0}, 2.0f, true},        // the middle of the box: pushed out of it
      {{0.9f, 0, 0.2f}, 1.0f, true},  // near its side
      {{0, 0, 0}, 1.0f, false},       // the box's edge plus the radius is 1.5 away
      {{3, 0, 3}, 0.1f, true},        // open floor
      {{3, 2, 3}, 1.0f, false},       // above the floor, farther than the distance
      {{20, 0, 0}, 5.0f, false},      // beside the floor
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(testing::Message() << "(" << p.point.x << ", " << p.point.y << ", " << p.point.z << ") within "
                                    << p.maxDistance);
    auto hit = NavMesh::SamplePosition(p.point, p.maxDistance);
    ASSERT_EQ(hit.has_value(), p.found);
    if (!hit) continue;
    EXPECT_LE(hit->distance, p.maxDistance);
    EXPECT_NEAR(hit->distance, Vector3::Distance(hit->position, p.point), 1e-4f);
    const bool insideBox = std::abs(hit->position.x) < 1.0f && std::abs(hit->position.z) < 1.0f;
    EXPECT_FALSE(insideBox) << hit->position.x << ", " << hit->position.z;
    EXPECT_GE(std::max(std::abs(hit->position.x), std::abs(hit->position.z)), p.point.x == 3 ? 0.0f : 1.4f);
  }
}

TEST_F(BakeTest, WallsAndTallBoxesOfWalkableGeometryBlockButAreNotObstacles) {
  // Walkable geometry is walkable only where it is flat enough and reachable: a 1 m step is too
  // high to climb, so the top of a large crate is an island of its own and the floor around it is
  // carved as at any wall.
  auto data = Bake({Floor(-5, -5, 5, 5), Box({-2, 0, -2}, {2, 1, 2}, ENavMeshSourceKind::Walkable)});
  NavMesh::AddNavMeshData(data);
  auto top = NavMesh::SamplePosition({0, 1, 0}, 0.1f);
  ASSERT_TRUE(top.has_value());
  EXPECT_NEAR(top->position.y, 1.0f, 0.15f);
  auto path = NavMesh::CalculatePath({4, 0, 4}, {0, 1, 0});
  EXPECT_EQ(path.status, engine::ENavMeshPathStatus::PathPartial);
  EXPECT_FALSE(NavMesh::SamplePosition({2.2f, 0, 0}, 0.15f).has_value());  // within the radius of the side
}

TEST_F(BakeTest, VolumesGiveTheirAreaOrRemoveTheSurface) {
  auto data =
      Bake({Floor(-5, -5, 5, 5), Box({1, -1, -5}, {5, 1, 5}, ENavMeshSourceKind::AreaVolume, NavMesh::JUMP_AREA),
            Box({-5, -1, -5}, {-3, 1, 5}, ENavMeshSourceKind::AreaVolume, NavMesh::NOT_WALKABLE_AREA)});
  NavMesh::AddNavMeshData(data);
  auto jump = NavMesh::SamplePosition({3, 0, 0}, 0.1f);
  ASSERT_TRUE(jump.has_value());
  EXPECT_EQ(jump->area, NavMesh::JUMP_AREA);
  EXPECT_FALSE(NavMesh::SamplePosition({3, 0, 0}, 0.1f, 1 << NavMesh::WALKABLE_AREA).has_value());
  auto plain = NavMesh::SamplePosition({-1, 0, 0}, 0.1f, 1 << NavMesh::WALKABLE_AREA);
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(plain->area, NavMesh::WALKABLE_AREA);
  EXPECT_FALSE(NavMesh::SamplePosition({-4, 0, 0}, 0.5f).has_value());  // not walkable, carved like an obstacle
}

TEST_F(BakeTest, NothingWalkableGivesEmptyData) {
  auto steep = Floor(-5, -5, 5, 5);
  for (auto& v : steep.vertices) v.y = v.x * 2.0f;  // 63 degrees
  auto upsideDown = Floor(-5, -5, 5, 5);
  std::swap(upsideDown.indices[1], upsideDown.indices[2]);
  std::swap(upsideDown.indices[4], upsideDown.indices[5]);
  const std::vector<std::vector<NavMeshBuildSource>> inputs = {
      {},
      {steep},
      {upsideDown},
      {Floor(-5, -5, 5, 5), Box({-6, -1, -6}, {6, 1, 6}, ENavMeshSourceKind::Obstacle)},
      {Floor(2, 3, 2, 3)},                                                                // a floor scaled to nothing
      {Floor(-5, 0, 5, 0.05f), Box({1, 1, 1}, {1, 1, 1}, ENavMeshSourceKind::Walkable)},  // thinner than a cell
  };
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    auto data = NavMeshBuilder::Build(inputs[i], {});
    ASSERT_TRUE(data.has_value()) << i;
    EXPECT_TRUE(data->IsEmpty()) << i;
    EXPECT_EQ(data->PolygonCount(), 0) << i;
    auto instance = NavMesh::AddNavMeshData(*data);
    EXPECT_TRUE(instance.IsValid()) << i;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 10.0f).has_value()) << i;
    NavMesh::RemoveAllNavMeshData();
  }
}

TEST_F(BakeTest, UnusableInputOrSettingsAreRefusedWithAnError) {
  auto badIndex = Floor(-1, -1, 1, 1);
  badIndex.indices[2] = 7;
  auto ragged = Floor(-1, -1, 1, 1);
  ragged.indices.pop_back();
  auto badArea = Floor(-1, -1, 1, 1);
  badArea.area = NavMesh::MAX_AREAS;
  auto nan = Floor(-1, -1, 1, 1);
  nan.vertices[0].y = std::nanf("");
  NavMeshBuildSettings noHeight, steep, tinyCells;
  noHeight.agentHeight = 0.0f;
  steep.agentSlope = 90.0f;
  tinyCells.cellSize = 0.001f;
  NavMeshBuildSettings hugeGrid;
  hugeGrid.cellSize = 0.01f;
  // Near the largest float a floor's corners are one point; beyond the world's size it is refused.
  auto far = Floor(3e38f, 0, 3e38f + 14, 21);
  auto farMesh = Floor(-1, -1, 1, 1);
  farMesh.vertices[2] = {1, 0, -3.4e38f};
  auto justOutside = Floor(-1, -1, 1, 1);
  justOutside.vertices[1].y = NavMeshBuilder::MAX_COORDINATE * 1.01f;
  auto huge = Box({-1e20f, -1, -1e20f}, {1e20f, 0, 1e20f}, ENavMeshSourceKind::Walkable);

  struct Case {
    const char* name;
    std::vector<NavMeshBuildSource> sources;
    NavMeshBuildSettings settings;
  };
  const Case cases[] = {
      {"index outside the vertices", {badIndex}, {}},
      {"indices not in threes", {ragged}, {}},
      {"unknown area", {badArea}, {}},
      {"not a number", {nan}, {}},
      {"no agent height", {Floor(-1, -1, 1, 1)}, noHeight},
      {"vertical slope", {Floor(-1, -1, 1, 1)}, steep},
      {"cells too small", {Floor(-1, -1, 1, 1)}, tinyCells},
      {"grid too large", {Floor(-50, -50, 50, 50)}, hugeGrid},
      {"position near the largest float", {Floor(-1, -1, 1, 1), far}, {}},
      {"mesh coordinate near the largest float", {farMesh}, {}},
      {"just outside the world", {justOutside}, {}},
      {"scaled beyond the world", {huge}, {}},
      {"obstacle outside the world",
       {Floor(-1, -1, 1, 1), Box({0, 0, 0}, {1, 1, 2e4f}, ENavMeshSourceKind::Obstacle)},
       {}},
  };
  for (const Case& c : cases) {
    engine::LogCapture log;
    EXPECT_FALSE(NavMeshBuilder::Build(c.sources, c.settings).has_value()) << c.name;
    EXPECT_EQ(log.Count(engine::ELogLevel::Error), 1) << c.name;
  }

  // The message names the source: the collector's name for it, or else its place in the list.
  far.name = "\"Yard/Ground\" (BoxCollider)";
  for (auto [sources, named] : {std::pair{std::vector{Floor(-1, -1, 1, 1), far}, "\"Yard/Ground\" (BoxCollider)"},
                                std::pair{std::vector{farMesh}, "source 0"}}) {
    engine::LogCapture log;
    EXPECT_FALSE(NavMeshBuilder::Build(sources, {}).has_value());
    EXPECT_TRUE(log.Contains(engine::ELogLevel::Error, std::string(named) + " is unusable: a vertex at")) << named;
  }
}

}  // namespace
}  // namespace testing_nav
