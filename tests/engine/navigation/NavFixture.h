#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshShapes.h"
#include "engine/navigation/NavigationTypes.h"

namespace testing_nav {

using engine::ENavMeshSourceKind;
using engine::NavMeshBuildSource;
using engine::Vector3;

// A flat quad at height y from (x0, z0) to (x1, z1), facing up.
inline NavMeshBuildSource Floor(float x0, float z0, float x1, float z1, float y = 0.0f) {
  NavMeshBuildSource s;
  s.vertices = {{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}};
  s.indices = {0, 1, 2, 0, 2, 3};
  return s;
}

// An axis-aligned box from `lo` to `hi`.
inline NavMeshBuildSource Box(Vector3 lo, Vector3 hi, ENavMeshSourceKind kind, int area = 0) {
  NavMeshBuildSource s;
  s.kind = kind;
  s.area = area;
  engine::NavMeshShapes::AppendBox(engine::Matrix4x4::Identity(), (lo + hi) * 0.5f, hi - lo, s.vertices, s.indices);
  return s;
}

inline engine::NavMeshData Bake(const std::vector<NavMeshBuildSource>& sources,
                                const engine::NavMeshBuildSettings& settings = {}) {
  auto data = engine::NavMeshBuilder::Build(sources, settings);
  EXPECT_TRUE(data.has_value());
  return data ? *data : engine::NavMeshData();
}

// A 10 x 10 floor around the origin with a 2 x 2 box obstacle in its middle.
inline const engine::NavMeshData& FloorWithBox() {
  static const engine::NavMeshData data =
      Bake({Floor(-5, -5, 5, 5), Box({-1, 0, -1}, {1, 1.5f, 1}, ENavMeshSourceKind::Obstacle)});
  return data;
}

// The game's arena: ground over x -14 .. 0, z 33 .. 54 with crates standing on it, one wall
// across the middle with a gap, and a hut on its west side.
inline const engine::NavMeshData& Arena() {
  static const engine::NavMeshData data = Bake({
      Floor(-14, 33, 0, 54), Box({-10, 0, 37}, {-9, 1, 38}, ENavMeshSourceKind::Obstacle),
      Box({-4, 0, 40}, {-3, 1, 41}, ENavMeshSourceKind::Obstacle),
      Box({-12, 0, 47}, {-11, 1, 48.5f}, ENavMeshSourceKind::Obstacle),
      Box({-14, 0, 43.5f}, {-5, 2, 44}, ENavMeshSourceKind::Walkable),  // wall, its gap east of x -5
      Box({-3, 0, 43.5f}, {0, 2, 44}, ENavMeshSourceKind::Walkable),
      Box({-14, 0, 50}, {-11, 3, 53}, ENavMeshSourceKind::Obstacle),  // hut
  });
  return data;
}

class NavTest : public ::testing::Test {
 protected:
  // Every test runs in a world of its own, dropped (scenes, then physics and navigation) after it.
  engine::World _world;
  void SetUp() override {
    engine::RegisterNavigationTypes();
    scene = &engine::SceneManager::CreateScene("Navigation");
  }

  // An object with an agent at `position`.
  engine::NavMeshAgent* AddAgent(const char* name, Vector3 position) {
    auto* o = engine::SceneObject::Create(name, *scene);
    o->GetTransform().SetPosition(position);
    return o->AddComponent<engine::NavMeshAgent>();
  }

  engine::Scene* scene = nullptr;
};

}  // namespace testing_nav
