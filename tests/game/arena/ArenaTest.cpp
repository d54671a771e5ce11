/*
 * Tests the arena: which environment scene belongs to a level, how scenes are swapped, how
 * walkable positions are sampled from the navigation mesh, and how agents and raycasts behave in
 * the result. The environment manager picks a type and announces it, the scene follows on the next
 * player loop step, and the navigation manager rebuilds its list of positions for that type. Tests
 * that need only positions change the type and read the list at once; those that need scene
 * objects step the loop first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderTypes.h"
#include "framework/level/LevelManager.h"
#include "framework/registry/FrameworkTypes.h"
#include "game/arena/ArenaTypes.h"
#include "game/arena/EnvironmentManager.h"
#include "game/arena/GameDefine.h"
#include "game/arena/NavMeshManager.h"

using namespace engine;
using game::EnvironmentManager;
using game::NavMeshManager;
using EType = EnvironmentManager::EType;

namespace {

class ArenaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An assertion, because the layers and other settings used later come from the project
    // settings.
    ASSERT_TRUE(ProjectSettings::Load());
    RegisterPhysicsTypes();
    RegisterNavigationTypes();
    RegisterRenderTypes();
    framework::RegisterFrameworkTypes();
    game::RegisterArenaTypes();
    Prefs::SetStore(std::make_unique<MemoryPrefsStore>());
    SceneManager::CreateScene("Main");
    // Subscribed before any test asks for the environment manager, so the announcement made as it
    // starts is recorded as well.
    EnvironmentManager::OnTypeChanged.Add([this](EType t) { announced.push_back(t); });
  }
  void TearDown() override {
    world.reset();  // its objects and listeners go while its store is still in place
    Prefs::SetStore(nullptr);
  }
  // Counts loaded scenes by name; rfind with position 0 matches only at the start, so it works as
  // a prefix test.
  static int LoadedEnvironments() {
    int n = 0;
    for (int i = 0; i < SceneManager::SceneCount(); ++i)
      if (SceneManager::GetSceneAt(i)->GetName().rfind("Environment_", 0) == 0) ++n;
    return n;
  }

  // Built with the fixture itself, so the world already exists when SetUp registers types and
  // creates the scene.
  std::optional<World> world{std::in_place};
  std::vector<EType> announced;
};

}  // namespace

TEST_F(ArenaTest, LevelsRotateThroughTheTenEnvironments) {
  // Levels count from 1 and the index wraps after ten: level 25 gives (25 - 1) % 10 = 4, and level
  // 11 gives 0 again.
  struct Case {
    int level;
    EType type;
  } cases[] = {{1, EType::Environment_00},  {2, EType::Environment_01},  {10, EType::Environment_09},
               {11, EType::Environment_00}, {21, EType::Environment_00}, {25, EType::Environment_04}};
  for (const Case& c : cases) EXPECT_EQ(EnvironmentManager::TypeOfLevel(c.level), c.type) << c.level;
  EXPECT_EQ(EnvironmentManager::SceneName(EType::Environment_07), "Environment_07");
  EXPECT_EQ(EnvironmentManager::SceneName(EType::None), "");
}

TEST_F(ArenaTest, TheEnvironmentFollowsTheLevelAndLoadsOneSceneAtATime) {
  EnvironmentManager* env = EnvironmentManager::Instance();
  // A fresh install starts at level 1.
  EXPECT_EQ(env->GetEnvironmentType(), EType::Environment_00);
  EXPECT_EQ(announced, (std::vector<EType>{EType::Environment_00}));
  EXPECT_EQ(LoadedEnvironments(), 0) << "the scene loads asynchronously";
  // One step completes the pending load; until then the type is set but no environment scene
  // exists.
  PlayerLoop::Step(0.02f);
  EXPECT_NE(SceneManager::GetSceneByName("Environment_00"), nullptr);
  EXPECT_EQ(LoadedEnvironments(), 1);

  env->SetEnvironmentType(EType::Environment_00);
  PlayerLoop::Step(0.02f);
  EXPECT_EQ(announced.size(), 1u) << "the current type is neither reloaded nor announced";

  // Level 12 gives (12 - 1) % 10 = 1. The type changes at once, while the old scene is gone and
  // the new one present only after the next step.
  framework::LevelManager::Instance()->Home(12);
  EXPECT_EQ(env->GetEnvironmentType(), EType::Environment_01);
  EXPECT_EQ(announced.back(), EType::Environment_01) << "announced in the frame of the request";
  PlayerLoop::Step(0.02f);
  EXPECT_EQ(SceneManager::GetSceneByName("Environment_00"), nullptr);
  EXPECT_NE(SceneManager::GetSceneByName("Environment_01"), nullptr);
  EXPECT_EQ(LoadedEnvironments(), 1);

  // None unloads the scene without loading another and also empties the sampled positions.
  env->ManualChange(EType::None);
  PlayerLoop::Step(0.02f);
  EXPECT_EQ(LoadedEnvironments(), 0);
  EXPECT_TRUE(NavMeshManager::Instance()->Positions().empty());
}

TEST_F(ArenaTest, EveryEnvironmentSamplesWalkablePositionsInsideTheArena) {
  NavMeshManager* nav = NavMeshManager::Instance();
  EXPECT_FLOAT_EQ(NavMesh::GetAvoidancePredictionTime(), 0.5f);
  EXPECT_EQ(NavMesh::GetPathfindingIterationsPerFrame(), 500);
  for (int t = 1; t <= 10; ++t) {
    auto type = static_cast<EType>(t);
    EnvironmentManager::Instance()->ManualChange(type);
    // Read without stepping the loop: sampling does not wait for the scene to load.
    const auto& positions = nav->Positions();
    ASSERT_GT(positions.size(), 800u) << EnvironmentManager::SceneName(type);
    // The grid runs from -13 to -1 in x and from 34 to 53 in z with step 0.5, which is 25 x 39 =
    // 975 points. The upper bound is therefore one position per point, and the lower one allows
    // for points away from the walkable mesh.
    EXPECT_LE(positions.size(), 975u);
    for (Vector3 p : positions) {
      // The x and z limits leave one unit around the grid, so a position may lie slightly off its
      // grid point.
      EXPECT_TRUE(p.x >= -14.0f && p.x <= 0.0f && p.z >= 33.0f && p.z <= 54.0f && p.y > -0.2f && p.y < 0.5f)
          << EnvironmentManager::SceneName(type) << " " << p.x << " " << p.y << " " << p.z;
    }
    // A sampled position is its own neighbour.
    Vector3 first = positions.front();
    auto neighbours = nav->GetNeighbours(first);
    EXPECT_NE(std::find(neighbours.begin(), neighbours.end(), first), neighbours.end());
  }
}

TEST_F(ArenaTest, GridPointsFarFromTheMeshAddNothingAndEmptyListsGiveZero) {
  NavMeshManager* nav = NavMeshManager::Instance();
  // These corners lie at x 20 to 24, well outside the arena, whose positions stay between -14 and
  // 0.
  nav->_minPosition = {20, 0, 34};
  nav->_maxPosition = {24, 0, 40};
  nav->Rebuild(EType::Environment_03);
  EXPECT_TRUE(nav->Positions().empty());
  EXPECT_EQ(nav->RandomPosition(), Vector3::Zero());
  EXPECT_EQ(nav->RandomNeighbour({-7, 0, 40}), Vector3::Zero());
  // A point 1.5 units above the floor is too far from it.
  nav->_minPosition = {-7, 1.5f, 40};
  nav->_maxPosition = {-7, 1.5f, 40};
  nav->Rebuild(EType::Environment_03);
  EXPECT_TRUE(nav->Positions().empty());
  // Equal corners make a grid of exactly one point. Half a unit above the floor is near enough, so
  // that point yields one position.
  nav->_minPosition = {-7, 0.5f, 40};
  nav->_maxPosition = {-7, 0.5f, 40};
  nav->Rebuild(EType::Environment_03);
  EXPECT_EQ(nav->Positions().size(), 1u);
}

// A sampling grid of more points than the limit (a tiny step, or corners far apart) is refused with
// an error naming the step and samples nothing; the arena's own grid is far below the limit.
TEST_F(ArenaTest, ASamplingGridAboveTheLimitIsRefusedNamingTheStep) {
  NavMeshManager* nav = NavMeshManager::Instance();
  struct Case {
    float step;
    Vector3 min, max;
  };
  // In the first case the width is 6e38, above the largest float of about 3.4e38, so the
  // subtraction alone overflows. The second asks for about 120,000 x 190,000 points, some 2.3e10
  // and too many for a 32-bit count. The third has about 1e30 points along an axis, more than a
  // 64-bit integer holds.
  const Case cases[] = {
      {0.5f, {-3e38f, 0, -3e38f}, {3e38f, 0, 3e38f}},
      {1e-4f, {-13, 0, 34}, {-1, 0, 53}},
      {1e-30f, {0, 0, 0}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    nav->_step = c.step;
    nav->_minPosition = c.min;
    nav->_maxPosition = c.max;
    LogCapture log;
    nav->Rebuild(EType::Environment_00);
    EXPECT_TRUE(nav->Positions().empty());
    EXPECT_TRUE(log.Contains(ELogLevel::Error, "NavMeshManager on \"")) << "the error names the component";
    EXPECT_TRUE(log.Contains(ELogLevel::Error, "_step")) << "and the field";
  }
  // Back to the arena's own values on the same component, showing that a refused grid does not
  // keep later rebuilds from working.
  nav->_step = 0.5f;
  nav->_minPosition = {-13, 0, 34};
  nav->_maxPosition = {-1, 0, 53};
  LogCapture log;
  nav->Rebuild(EType::Environment_00);
  EXPECT_FALSE(nav->Positions().empty());
  EXPECT_EQ(log.Count(ELogLevel::Error), 0);
}

TEST_F(ArenaTest, AngleQueryKeepsTheHalfSpaceAheadWithNinetyDegreesIncluded) {
  NavMeshManager* nav = NavMeshManager::Instance();
  Vector3 centre{-7, 0, 43};
  auto ahead = nav->GetPositionsByAngle(centre, Vector3::Right(), 90);
  ASSERT_FALSE(ahead.empty());
  // Within 90 degrees of the right direction means no smaller x than the centre; the small
  // tolerance absorbs float rounding.
  for (Vector3 p : ahead) EXPECT_GE(p.x - centre.x, -1e-4f);
  // A position exactly at 90 degrees counts.
  Vector3 p = nav->Positions().front();
  // Seen from one unit behind it, `p` lies straight forward, which is exactly 90 degrees from
  // right. It must be in the list, so the limit is inclusive.
  auto side = nav->GetPositionsByAngle(p - Vector3::Forward(), Vector3::Right(), 90);
  EXPECT_NE(std::find(side.begin(), side.end(), p), side.end());
  auto narrow = nav->GetPositionsByAngle(centre, Vector3::Right(), -10);
  EXPECT_LT(narrow.size(), ahead.size());
  for (Vector3 q : nav->GetPositionsByRadius(centre, 2.0f)) EXPECT_LE(Vector3::Distance(q, centre), 2.0f);
}

TEST_F(ArenaTest, AgentsOnEveryEnvironmentReachASampledDestination) {
  NavMeshManager* nav = NavMeshManager::Instance();
  for (int t = 1; t <= 10; ++t) {
    auto type = static_cast<EType>(t);
    EnvironmentManager::Instance()->ManualChange(type);
    const auto& positions = nav->Positions();
    // Copied by value, as are `to` and the vectors in the loops, so they do not depend on the
    // manager's list staying unchanged.
    Vector3 from = positions.front();
    Vector3 to = positions.back();
    auto* o = SceneObject::Create("Runner");
    o->GetTransform().SetPosition(from);
    auto* agent = o->AddComponent<NavMeshAgent>();
    agent->SetSpeed(4.0f);
    ASSERT_TRUE(agent->SetDestination(to)) << EnvironmentManager::SceneName(type);
    // A few frames go by before the first distance is read, so that the agent is under way on its
    // path.
    PlayerLoop::StepFrames(5, 0.02f);
    float last = agent->GetRemainingDistance();
    bool shrinking = true;
    // At most 20 simulated seconds of 50 frames at 0.02 s each. At speed 4 that allows up to 80
    // units of travel, and the loop ends early once the agent is within 0.5 of the target.
    for (int second = 0; second < 20 && Vector3::Distance(o->GetTransform().GetPosition(), to) > 0.5f; ++second) {
      PlayerLoop::StepFrames(50, 0.02f);
      float now = agent->GetRemainingDistance();
      // Once false it stays false, so a single second in which the remaining distance grows by
      // more than the tolerance fails the environment.
      shrinking = shrinking && now <= last + 1e-3f;
      last = now;
    }
    EXPECT_TRUE(shrinking) << EnvironmentManager::SceneName(type);
    EXPECT_LT(Vector3::Distance(o->GetTransform().GetPosition(), to), 0.6f) << EnvironmentManager::SceneName(type);
    // Removed at once, so the next environment starts without this agent.
    DestroyImmediate(o);
  }
}

TEST_F(ArenaTest, ShotsSeeOnlyTheirLayerAndNeverADisabledCapsule) {
  // The raycasts need the colliders of the loaded scene, so the type change is followed by a step.
  EnvironmentManager::Instance()->ManualChange(EType::Environment_04);
  PlayerLoop::Step(0.02f);
  // Raycasts take a bit mask, not a layer number: layer 8 becomes 256 and layer 9 becomes 512.
  int environment = 1 << game::GameDefine::LAYER_ENVIRONMENT();
  int people = 1 << game::GameDefine::LAYER_PEOPLE();
  EXPECT_EQ(game::GameDefine::LAYER_ENVIRONMENT(), 8);
  EXPECT_EQ(game::GameDefine::LAYER_PEOPLE(), 9);
  auto* person = SceneObject::Create("Person");
  person->SetLayer(game::GameDefine::LAYER_PEOPLE());
  person->GetTransform().SetPosition({-9, 1, 38});
  auto* capsule = person->AddComponent<CapsuleCollider>();
  PlayerLoop::Step(0.02f);
  Vector3 eye{-9, 10, 38};
  // The person stands between the eye and the floor, yet the ray reports y = 0: a collider outside
  // the mask does not block it.
  auto ground = Physics::Raycast(eye, Vector3::Down(), 100.0f, environment);
  ASSERT_TRUE(ground);
  EXPECT_NEAR(ground->point.y, 0.0f, 1e-3f);
  auto hit = Physics::Raycast(eye, Vector3::Down(), 100.0f, people);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider.Get(), capsule);
  capsule->SetEnabled(false);
  // As after adding the capsule, a step runs before the next raycast, so the physics side has
  // taken in the change.
  PlayerLoop::Step(0.02f);
  EXPECT_FALSE(Physics::Raycast(eye, Vector3::Down(), 100.0f, people));
}

TEST_F(ArenaTest, QuittingRemovesTheNavigationData) {
  // Asking for the manager is enough to create it and register navigation data. Quit must remove
  // that data itself, as the world is still alive when the count is read.
  NavMeshManager::Instance();
  EXPECT_GT(NavMesh::DataCount(), 0);
  Application::Quit();
  EXPECT_EQ(NavMesh::DataCount(), 0);
}
