/*
 * Exercises the loaded navigation mesh through its static interface: adding and removing baked
 * pieces, path and ray queries, area costs, and the byte and file form of the data. The mesh is
 * shared state, so the first group builds on NavTest, whose world is dropped after each test;
 * within a test, pieces pile up and later queries see them together. The data tests at the end
 * need no world, as they read the shared FloorWithBox bake without adding it to the mesh.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "tests/engine/navigation/NavFixture.h"

namespace testing_nav {
namespace {

using engine::ENavMeshPathStatus;
using engine::NavMesh;
using engine::NavMeshData;

using NavMeshTest = NavTest;

// The reach of 0.2 absorbs small height errors of a bake but stays well below the distance from
// the probed points to the nearest edge.
bool OnMesh(Vector3 p) { return NavMesh::SamplePosition(p, 0.2f).has_value(); }

TEST_F(NavMeshTest, DataIsAddedRemovedAndAddedAgain) {
  auto first = NavMesh::AddNavMeshData(FloorWithBox());
  ASSERT_TRUE(first.IsValid());
  EXPECT_TRUE(OnMesh({3, 0, 3}));
  EXPECT_EQ(NavMesh::DataCount(), 1);

  first.Remove();
  EXPECT_FALSE(first.IsValid());
  EXPECT_FALSE(OnMesh({3, 0, 3}));
  EXPECT_EQ(NavMesh::DataCount(), 0);
  NavMesh::RemoveNavMeshData(first);  // a second removal changes nothing

  auto again = NavMesh::AddNavMeshData(FloorWithBox());
  ASSERT_TRUE(again.IsValid());
  EXPECT_EQ(again.index, first.index);  // the slot is reused ...
  EXPECT_FALSE(first.IsValid());        // ... and the old handle stays stale
  // The stale handle has the same index as the new piece, so the removal must compare more than
  // the index or it would take the wrong piece off.
  NavMesh::RemoveNavMeshData(first);
  EXPECT_TRUE(OnMesh({3, 0, 3}));
}

TEST_F(NavMeshTest, RemoveAllTakesEveryPieceOff) {
  auto a = NavMesh::AddNavMeshData(FloorWithBox());
  auto b = NavMesh::AddNavMeshData(Bake({Floor(20, 20, 30, 30)}));
  auto c = NavMesh::AddNavMeshData(FloorWithBox());  // the same data twice, in one place
  EXPECT_EQ(NavMesh::DataCount(), 3);
  EXPECT_TRUE(OnMesh({3, 0, 3}));
  EXPECT_TRUE(OnMesh({25, 0, 25}));

  NavMesh::RemoveNavMeshData(a);
  EXPECT_TRUE(OnMesh({3, 0, 3}));  // its copy is still there

  NavMesh::RemoveAllNavMeshData();
  EXPECT_EQ(NavMesh::DataCount(), 0);
  EXPECT_FALSE(b.IsValid());
  EXPECT_FALSE(c.IsValid());
  EXPECT_FALSE(OnMesh({3, 0, 3}));
  EXPECT_FALSE(OnMesh({25, 0, 25}));
}

TEST_F(NavMeshTest, PiecesDoNotConnect) {
  NavMesh::AddNavMeshData(Bake({Floor(0, 0, 5, 5)}));
  NavMesh::AddNavMeshData(Bake({Floor(5, 0, 10, 5)}));  // touching, but baked apart
  // Each bake pulls its border in by the agent radius of 0.5, which leaves a gap of at least 1
  // around x = 5. Both end points lie on mesh, so the path is partial and not invalid.
  EXPECT_EQ(NavMesh::CalculatePath({1, 0, 2.5f}, {9, 0, 2.5f}).status, ENavMeshPathStatus::PathPartial);
}

TEST_F(NavMeshTest, MoreDataThanTheMeshHoldsIsRefused) {
  // Pieces may overlap, so one bake can fill all the slots. The log capture starts after the loop
  // so that it counts the refused add alone.
  for (int i = 0; i < NavMesh::MAX_DATA; ++i) ASSERT_TRUE(NavMesh::AddNavMeshData(FloorWithBox()).IsValid());
  engine::LogCapture log;
  EXPECT_TRUE(NavMesh::AddNavMeshData(FloorWithBox()).IsNone());
  EXPECT_EQ(log.Count(engine::ELogLevel::Error), 1);
}

TEST_F(NavMeshTest, PathsGoAroundObstaclesAndEndPartialWhereTheyCannotReach) {
  NavMesh::AddNavMeshData(FloorWithBox());
  auto around = NavMesh::CalculatePath({-3, 0, 0}, {3, 0, 0});
  ASSERT_EQ(around.status, ENavMeshPathStatus::PathComplete);
  EXPECT_GE(around.corners.size(), 3u);
  // The straight line is 6 long. The hole reaches 1.5 from the centre, and the way round it is
  // about 7, so 6.5 tells a detour from a cut through the box.
  EXPECT_GT(around.Length(), 6.5f);
  EXPECT_TRUE(Approximately(around.corners.front(), {-3, 0, 0}, 0.05f));
  EXPECT_TRUE(Approximately(around.corners.back(), {3, 0, 0}, 0.05f));

  // No mesh lies near x = 40, so there is no end point to search for. The floor added next puts
  // mesh under x = 25, but unconnected: the path then ends on the first floor, short of x = 5.
  EXPECT_EQ(NavMesh::CalculatePath({-3, 0, 0}, {40, 0, 0}).status, ENavMeshPathStatus::PathInvalid);
  NavMesh::AddNavMeshData(Bake({Floor(20, -5, 30, 5)}));
  auto partial = NavMesh::CalculatePath({-3, 0, 0}, {25, 0, 0});
  EXPECT_EQ(partial.status, ENavMeshPathStatus::PathPartial);
  EXPECT_LT(partial.corners.back().x, 5.0f);
}

TEST_F(NavMeshTest, RaycastStopsAtTheHole) {
  NavMesh::AddNavMeshData(FloorWithBox());
  auto blocked = NavMesh::Raycast({-3, 0, 0}, {3, 0, 0});
  ASSERT_TRUE(blocked.has_value());
  // The box side at x = -1 less the agent radius of 0.5 puts the hole's edge at -1.5, which is 1.5
  // from the start.
  EXPECT_NEAR(blocked->position.x, -1.5f, 0.25f);
  EXPECT_NEAR(blocked->distance, 1.5f, 0.25f);
  EXPECT_LT(blocked->normal.x, -0.9f);  // the hole's edge faces the ray
  EXPECT_FALSE(NavMesh::Raycast({-3, 0, 3}, {3, 0, 3}).has_value());
  // An empty result means a clear line, so a ray that starts off the mesh has to report a hit, at
  // distance 0.
  auto offMesh = NavMesh::Raycast({40, 0, 0}, {41, 0, 0});
  ASSERT_TRUE(offMesh.has_value());
  EXPECT_EQ(offMesh->distance, 0.0f);
}

TEST_F(NavMeshTest, AreaCostsSteerPaths) {
  // A cheap detour round an expensive strip down the middle.
  NavMesh::AddNavMeshData(Bake({Floor(-5, -5, 5, 5), Box({-1, -1, -3}, {1, 1, 5}, ENavMeshSourceKind::AreaVolume, 3)}));
  EXPECT_LT(NavMesh::CalculatePath({-3, 0, 3}, {3, 0, 3}).Length(), 6.5f);
  NavMesh::SetAreaCost(3, 20.0f);
  // Crossing the strip now costs about 4 + 2 x 20 = 44, while the way round its end at z = -3 is
  // about 14.6 long at cost 1.
  EXPECT_GT(NavMesh::CalculatePath({-3, 0, 3}, {3, 0, 3}).Length(), 9.0f);
  EXPECT_EQ(NavMesh::GetAreaCost(3), 20.0f);
  NavMesh::SetAreaCost(3, 0.1f);
  EXPECT_EQ(NavMesh::GetAreaCost(3), 1.0f);  // costs below 1 would break the search's estimate
}

// Data bytes are checked whole: every way of breaking them is refused with one error.
TEST(NavMeshDataTest, BrokenBytesAreRefused) {
  const std::vector<std::uint8_t> good = FloorWithBox().Bytes();
  ASSERT_TRUE(NavMeshData::FromBytes(good).has_value());

  // Alters a fresh copy of the valid bytes, so cases do not affect each other.
  auto with = [&](auto change) {
    auto b = good;
    change(b);
    return b;
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<std::uint8_t> noise(good.size());
  // Repeatable noise: the product is shifted right by 3 and cut to its low byte, so i = 1 gives
  // 7919 >> 3 = 989, stored as 221.
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 7919u >> 3);
  const Case cases[] = {
      {"empty", {}},
      {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + NavMeshData::HEADER_SIZE)},
      {"truncated", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
      {"padded", with([](auto& b) { b.push_back(0); })},
      {"other magic", with([](auto& b) { b[0] = 'X'; })},
      {"newer version", with([](auto& b) { b[4] = NavMeshData::VERSION + 1; })},
      {"a flipped tile byte", with([](auto& b) { b[b.size() / 2] ^= 0x10; })},
      {"polygon count changed", with([](auto& b) { b[8] ^= 1; })},
      {"noise", noise},
  };
  for (const Case& c : cases) {
    engine::LogCapture log;
    EXPECT_FALSE(NavMeshData::FromBytes(c.bytes).has_value()) << c.name;
    EXPECT_EQ(log.Count(engine::ELogLevel::Error), 1) << c.name;
  }
}

TEST(NavMeshDataTest, FilesRoundTripAndTheBakedFolderCanBeChosen) {
  const auto folder = std::filesystem::temp_directory_path() / "hn_navmesh_test";
  std::filesystem::create_directories(folder);
  const NavMeshData& data = FloorWithBox();
  ASSERT_TRUE(data.Save(folder / "Room.navmesh"));
  NavMeshData::SetBakedFolder(folder);
  auto loaded = NavMeshData::LoadBaked("Room");
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->Bytes(), data.Bytes());
  EXPECT_EQ(loaded->PolygonCount(), data.PolygonCount());
  EXPECT_EQ(loaded->GetBounds(), data.GetBounds());
  EXPECT_EQ(loaded->AgentRadius(), 0.5f);
  {
    engine::LogCapture log;
    EXPECT_FALSE(NavMeshData::LoadBaked("Missing").has_value());
    EXPECT_TRUE(log.Contains(engine::ELogLevel::Error, "Missing.navmesh"));
  }
  // The chosen folder is static and outlives the test, so it is reset before the directory is
  // deleted.
  NavMeshData::SetBakedFolder({});
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace testing_nav
