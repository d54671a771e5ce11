/*
 * Walks navigation agents over baked meshes and checks their paths, avoidance and membership in
 * the crowd. A test adds mesh data, creates agents, requests destinations and then steps the
 * player loop, because paths are searched and followed during steps and not inside SetDestination.
 * An agent counts as active only while it is enabled, stands on a mesh and has found room in the
 * crowd. Changes to the mesh or to an agent's transform are likewise checked after a step, whereas
 * enabling, disabling and Warp show their effect at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/navigation/NavMeshCrowd.h"
#include "tests/engine/navigation/NavFixture.h"

namespace testing_nav {
namespace {

using engine::NavMesh;
using engine::NavMeshAgent;
using engine::PlayerLoop;

// A fixed step keeps the runs repeatable and lets frame counts be read as time: 60 steps are one
// second.
constexpr float FRAME = 1.0f / 60.0f;

// The arena is added during set-up, after the base fixture's own, so that an agent created by a
// test finds a mesh under it immediately.
class AgentTest : public NavTest {
 protected:
  void SetUp() override {
    NavTest::SetUp();
    arena = NavMesh::AddNavMeshData(Arena());
  }
  Vector3 Position(const NavMeshAgent* a) const { return a->GetTransform().GetPosition(); }
  engine::NavMeshDataInstance arena;
};

TEST_F(AgentTest, ReachesItsDestinationWithAShrinkingRemainingDistance) {
  // From the south-west corner through the wall's gap to the north, round the crates.
  NavMeshAgent* agent = AddAgent("Walker", {-12, 0, 35});
  ASSERT_TRUE(agent->IsOnNavMesh());
  EXPECT_FALSE(agent->HasPath());
  EXPECT_EQ(agent->GetRemainingDistance(), 0.0f);

  const Vector3 goal(-8, 0, 49);
  ASSERT_TRUE(agent->SetDestination(goal));
  EXPECT_TRUE(agent->IsPathPending());
  // While the search is pending the distance is infinite and not zero, so a loop waiting for a
  // small distance does not mistake a fresh request for an arrival.
  EXPECT_EQ(agent->GetRemainingDistance(), std::numeric_limits<float>::infinity());
  PlayerLoop::Step(FRAME);
  EXPECT_FALSE(agent->IsPathPending());
  ASSERT_TRUE(agent->HasPath());
  EXPECT_EQ(agent->GetPathStatus(), engine::ENavMeshPathStatus::PathComplete);
  const float start = agent->GetRemainingDistance();
  // The straight line is sqrt(4 * 4 + 14 * 14), about 14.6, so the path has to be longer than
  // about 15.6.
  EXPECT_GT(start, Vector3::Distance({-12, 0, 35}, goal) + 1.0f);  // the wall makes it walk round

  float last = start;
  int frames = 0;
  bool crossedTheGap = false;
  // The cap of 1200 frames, or 20 seconds, ends the loop if the agent gets stuck; the checks after
  // it then fail.
  while (agent->GetRemainingDistance() > 0.1f && frames < 60 * 20) {
    PlayerLoop::Step(FRAME);
    ++frames;
    const float now = agent->GetRemainingDistance();
    // The small allowance tolerates slight rises from frame to frame while still catching an agent
    // that walks away from its goal.
    EXPECT_LE(now, last + 0.02f) << "frame " << frames;
    last = now;
    Vector3 p = Position(agent);
    // At 3.5 per second a step covers about 0.06, so this band, 0.5 deep, is sampled several times
    // on the way through and the gap cannot be stepped over unseen.
    if (p.z > 43.5f && p.z < 44.0f) crossedTheGap = crossedTheGap || (p.x > -5.0f && p.x < -3.0f);
    EXPECT_TRUE(NavMesh::SamplePosition(p, 0.05f).has_value()) << "off the mesh at frame " << frames;
  }
  EXPECT_LT(agent->GetRemainingDistance(), 0.1f);
  EXPECT_TRUE(crossedTheGap);
  EXPECT_LT(Vector3::Distance(Position(agent), goal), 0.15f);
  // Its speed bounds the time: the path is about `start` long, walked at 3.5 per second.
  EXPECT_GT(frames * FRAME, start / 3.5f);
  // The extra 3 seconds cover speeding up, turning and slowing down. A path 17.5 long, for
  // example, has to take between 5 and 8 seconds.
  EXPECT_LT(frames * FRAME, start / 3.5f + 3.0f);
  // It stands and faces the way it walked.
  PlayerLoop::StepFrames(60, FRAME);
  EXPECT_LT(agent->GetVelocity().Magnitude(), 0.05f);
  EXPECT_GT(agent->GetTransform().Forward().z, 0.5f);
}

TEST_F(AgentTest, StoppingDistanceAndStopHoldTheAgentBack) {
  NavMeshAgent* agent = AddAgent("Walker", {-8, 0, 35});
  agent->SetStoppingDistance(2.0f);
  agent->SetDestination({-8, 0, 42});
  PlayerLoop::StepSeconds(5.0f, FRAME);
  // Halting at the stopping distance does not end the path: the agent stands still with about 2 of
  // the 7 units left.
  EXPECT_TRUE(agent->HasPath());
  EXPECT_NEAR(agent->GetRemainingDistance(), 2.0f, 0.35f);
  EXPECT_LT(agent->GetVelocity().Magnitude(), 0.05f);

  agent->SetStoppingDistance(0.0f);
  // With the stopping distance back at zero the agent would walk the rest, so only the stop flag
  // holds it here. The path survives, and clearing the flag is enough to resume.
  agent->SetIsStopped(true);
  const Vector3 held = Position(agent);
  PlayerLoop::StepSeconds(1.0f, FRAME);
  EXPECT_LT(Vector3::Distance(Position(agent), held), 0.05f);
  EXPECT_TRUE(agent->HasPath());
  agent->SetIsStopped(false);
  PlayerLoop::StepSeconds(2.0f, FRAME);
  EXPECT_LT(agent->GetRemainingDistance(), 0.1f);

  agent->SetDestination({-8, 0, 36});
  PlayerLoop::StepFrames(10, FRAME);
  // Unlike stopping, this discards the path. The distance then reads zero although the goal was
  // not reached, so zero alone does not prove an arrival.
  agent->ResetPath();
  EXPECT_FALSE(agent->HasPath());
  EXPECT_EQ(agent->GetRemainingDistance(), 0.0f);
  PlayerLoop::StepSeconds(1.0f, FRAME);
  EXPECT_LT(agent->GetVelocity().Magnitude(), 0.05f);
}

TEST_F(AgentTest, PathSearchesShareTheIterationsOfAFrame) {
  // The budget is one iteration per frame for all agents together, which stretches the two
  // searches over several frames and makes the pending state observable.
  NavMesh::SetPathfindingIterationsPerFrame(1);
  NavMeshAgent* a = AddAgent("A", {-12, 0, 35});
  NavMeshAgent* b = AddAgent("B", {-2, 0, 35});
  a->SetDestination({-8, 0, 49});
  b->SetDestination({-2, 0, 52});
  int frames = 0;
  while ((a->IsPathPending() || b->IsPathPending()) && frames < 500) {
    PlayerLoop::Step(FRAME);
    ++frames;
  }
  EXPECT_GT(frames, 4);  // one search step a frame
  EXPECT_TRUE(a->HasPath());
  EXPECT_TRUE(b->HasPath());

  // A new request keeps the agent on its old path until the new one is found.
  const Vector3 before = Position(a);
  a->SetDestination({-12, 0, 36});
  EXPECT_TRUE(a->IsPathPending());
  EXPECT_TRUE(a->HasPath());
  PlayerLoop::StepFrames(3, FRAME);
  EXPECT_GT(Vector3::Distance(Position(a), before), 0.1f);

  // With this budget both searches fit into a single step.
  NavMesh::SetPathfindingIterationsPerFrame(500);
  a->SetDestination({-12, 0, 35});
  b->SetDestination({-2, 0, 35});
  PlayerLoop::Step(FRAME);
  EXPECT_FALSE(a->IsPathPending());
  EXPECT_FALSE(b->IsPathPending());
}

TEST_F(AgentTest, DestinationsAreSnappedToTheMeshOrRefused) {
  NavMeshAgent* agent = AddAgent("Walker", {-8, 0, 35});
  EXPECT_TRUE(agent->SetDestination({-9.5f, 0, 37.5f}));  // inside a crate: the nearest point outside it
  PlayerLoop::Step(FRAME);
  // The agent reports the snapped point, not the one requested, which was the middle of a crate
  // covering x -10 to -9 and z 37 to 38.
  Vector3 d = agent->GetDestination();
  EXPECT_FALSE(d.x > -10.0f && d.x < -9.0f && d.z > 37.0f && d.z < 38.0f);
  EXPECT_FALSE(agent->SetDestination({-8, 0, 90}));  // nowhere near the mesh: the old path stays
  EXPECT_TRUE(agent->HasPath());
  EXPECT_TRUE(Approximately(agent->GetDestination(), d));

  // An agent that is off the mesh refuses even a destination that lies on it.
  NavMeshAgent* away = AddAgent("Away", {50, 0, 0});
  EXPECT_FALSE(away->IsOnNavMesh());
  EXPECT_FALSE(away->SetDestination({-8, 0, 40}));
}

// Two agents walk towards each other along one line: the more important one (the lower number)
// keeps closer to the line and gets through sooner.
TEST_F(AgentTest, TheLowerPriorityNumberYieldsLess) {
  // Index 0 is A and index 1 is B. `deviation` is the widest sideways distance from the line x =
  // -7, and `arrival` is in seconds, with zero meaning not arrived yet.
  struct Run {
    float deviation[2] = {0, 0};
    float arrival[2] = {0, 0};
  };
  auto meet = [&](int priorityA, int priorityB) {
    engine::World meeting;  // each run starts from nothing, in a world of its own
    // The fixture's scene pointer is redirected so that AddAgent creates the agents in this run's
    // world. It has to be put back before returning, because that world is destroyed with the
    // lambda's locals and the pointer would dangle.
    engine::Scene* kept = scene;
    scene = &engine::SceneManager::CreateScene("Meeting");
    NavMesh::AddNavMeshData(Arena());
    NavMeshAgent* agents[2] = {AddAgent("A", {-7, 0, 34.5f}), AddAgent("B", {-7, 0, 42.5f})};
    agents[0]->SetAvoidancePriority(priorityA);
    agents[1]->SetAvoidancePriority(priorityB);
    agents[0]->SetDestination({-7, 0, 42.5f});
    agents[1]->SetDestination({-7, 0, 34.5f});
    Run run;
    for (int frame = 1; frame <= 60 * 10; ++frame) {
      PlayerLoop::Step(FRAME);
      for (int i = 0; i < 2; ++i) {
        run.deviation[i] = std::max(run.deviation[i], std::abs(Position(agents[i]).x + 7.0f));
        // Only the first frame near the goal is kept. Frames count from 1, so a real arrival is
        // never zero, and the infinite distance of a pending search cannot pass for one.
        if (run.arrival[i] == 0.0f && agents[i]->GetRemainingDistance() < 0.1f) run.arrival[i] = frame * FRAME;
      }
      EXPECT_GT(Vector3::Distance(Position(agents[0]), Position(agents[1])), 0.8f) << "frame " << frame;
    }
    EXPECT_GT(run.arrival[0], 0.0f);
    EXPECT_GT(run.arrival[1], 0.0f);
    scene = kept;
    return run;
  };

  Run important = meet(0, 60);
  EXPECT_LT(important.deviation[0] * 2.0f, important.deviation[1]);
  EXPECT_LT(important.arrival[0], important.arrival[1]);
  // Swapping the numbers rules out that the starting side or the order of creation decided the
  // first run.
  Run swapped = meet(60, 0);
  EXPECT_GT(swapped.deviation[0], swapped.deviation[1] * 2.0f);
  EXPECT_GT(swapped.arrival[0], swapped.arrival[1]);
  Run clamped = meet(-5, 200);  // outside 0 .. 99: as 0 and 99
  EXPECT_LT(clamped.deviation[0] * 2.0f, clamped.deviation[1]);
}

TEST_F(AgentTest, ADisabledAgentStandsOutsideTheCrowd) {
  NavMeshAgent* walker = AddAgent("Walker", {-8, 0, 35});
  NavMeshAgent* other = AddAgent("Other", {-2, 0, 35});
  EXPECT_EQ(NavMesh::ActiveAgentCount(), 2);
  walker->SetDestination({-8, 0, 42});
  PlayerLoop::StepFrames(10, FRAME);
  walker->SetEnabled(false);
  EXPECT_EQ(NavMesh::ActiveAgentCount(), 1);
  EXPECT_FALSE(walker->HasPath());
  EXPECT_FALSE(walker->SetDestination({-8, 0, 40}));
  // Disabling takes effect without a step: the path, the velocity and the place in the crowd are
  // gone at once, and new destinations are refused.
  EXPECT_EQ(walker->GetVelocity(), Vector3());

  // It stands where it was, and an agent walking through its place is not pushed aside by it.
  const Vector3 stood = Position(walker);
  other->SetDestination({stood.x, 0, stood.z});
  PlayerLoop::StepSeconds(4.0f, FRAME);
  // The comparison is exact, since nothing may move the transform of a disabled agent, not even by
  // a rounding error.
  EXPECT_EQ(Position(walker), stood);
  EXPECT_LT(Vector3::Distance(Position(other), stood), 0.15f);

  // Enabled again it joins at its transform's position, without its old path.
  walker->GetTransform().SetPosition({-10, 0, 40});
  walker->SetEnabled(true);
  EXPECT_EQ(NavMesh::ActiveAgentCount(), 2);
  EXPECT_FALSE(walker->HasPath());
  EXPECT_TRUE(Approximately(Position(walker), {-10, 0, 40}, 0.01f));

  walker->GetSceneObject().SetActive(false);  // deactivating the object does the same
  EXPECT_EQ(NavMesh::ActiveAgentCount(), 1);
}

TEST_F(AgentTest, DestroyingAnAgentLeavesNoCrowdSlot) {
  NavMeshAgent* first = AddAgent("First", {-8, 0, 35});
  first->SetDestination({-8, 0, 42});
  // The reference shows that immediate destruction is noticed by its holders, while the count
  // shows that the crowd let go of the agent without waiting for a step.
  engine::Ref<NavMeshAgent> firstRef = first;
  engine::DestroyImmediate(&first->GetSceneObject());
  EXPECT_TRUE(firstRef.IsNone());
  EXPECT_EQ(NavMesh::ActiveAgentCount(), 0);

  NavMeshAgent* queued = AddAgent("Queued", {-8, 0, 35});
  queued->SetDestination({-8, 0, 42});
  // Destruction is deferred, so the agent's search request is still waiting when the next agent
  // joins. A result matched to the wrong agent would show up as a path on `next`, which asked for
  // none.
  engine::Destroy(&queued->GetSceneObject());  // at the end of the frame, its request still queued
  NavMeshAgent* next = AddAgent("Next", {-2, 0, 35});
  PlayerLoop::Step(FRAME);
  EXPECT_EQ(NavMesh::ActiveAgentCount(), 1);
  EXPECT_FALSE(next->HasPath());  // no one else's path lands on it
  next->SetDestination({-2, 0, 40});
  PlayerLoop::StepSeconds(3.0f, FRAME);
  EXPECT_LT(next->GetRemainingDistance(), 0.1f);

  engine::DestroyImmediate(&next->GetSceneObject());
  PlayerLoop::Step(FRAME);
  EXPECT_EQ(NavMesh::ActiveAgentCount(), 0);
}

TEST_F(AgentTest, AgentsGetOnAndOffAsTheMeshComesAndGoes) {
  // Removing the arena that the fixture added lets this agent start with no mesh under it.
  NavMesh::RemoveAllNavMeshData();
  NavMeshAgent* agent = AddAgent("Early", {-8, 0, 35});
  EXPECT_FALSE(agent->IsOnNavMesh());
  EXPECT_EQ(NavMesh::ActiveAgentCount(), 0);

  auto instance = NavMesh::AddNavMeshData(Arena());
  // Nothing is called on the agent itself: one step after the mesh appears it has joined on its
  // own.
  PlayerLoop::Step(FRAME);
  EXPECT_TRUE(agent->IsOnNavMesh());
  agent->SetDestination({-8, 0, 42});
  PlayerLoop::StepFrames(10, FRAME);

  NavMesh::RemoveNavMeshData(instance);
  PlayerLoop::Step(FRAME);
  EXPECT_FALSE(agent->IsOnNavMesh());
  EXPECT_FALSE(agent->HasPath());
  EXPECT_EQ(NavMesh::ActiveAgentCount(), 0);
  // Without a mesh the agent keeps its position exactly; it neither falls nor finishes its walk.
  const Vector3 left = Position(agent);
  PlayerLoop::StepFrames(10, FRAME);
  EXPECT_EQ(Position(agent), left);

  NavMesh::AddNavMeshData(Arena());
  PlayerLoop::Step(FRAME);
  EXPECT_TRUE(agent->IsOnNavMesh());
}

TEST_F(AgentTest, MovingTheTransformWarpsTheAgent) {
  NavMeshAgent* agent = AddAgent("Walker", {-8, 0, 35});
  agent->SetDestination({-8, 0, 42});
  PlayerLoop::StepFrames(10, FRAME);
  // Writing the position from outside is noticed in the next step. The agent carries on from the
  // new place, and its path is dropped because it began elsewhere.
  agent->GetTransform().SetPosition({-2, 0, 50});
  PlayerLoop::Step(FRAME);
  EXPECT_TRUE(Approximately(Position(agent), {-2, 0, 50}, 0.01f));
  EXPECT_FALSE(agent->HasPath());
  agent->GetTransform().LookAt({0, 0, 50});  // turning it is no move
  EXPECT_TRUE(agent->SetDestination({-2, 0, 46}));
  PlayerLoop::Step(FRAME);
  EXPECT_TRUE(agent->HasPath());

  EXPECT_TRUE(agent->Warp({-8.2f, 0, 35}));
  EXPECT_TRUE(Approximately(Position(agent), {-8.2f, 0, 35}, 0.01f));
  EXPECT_FALSE(agent->HasPath());
  // A failed warp does not leave the agent where it was: it is off the mesh afterwards.
  EXPECT_FALSE(agent->Warp({50, 0, 0}));
  EXPECT_FALSE(agent->IsOnNavMesh());
}

// Crowds past the crowd's first size: it grows, and the agents in it go on as if nothing happened.
TEST(CrowdGrowthTest, AgentsWalkOnThroughTheCrowdGrowing) {
  // A walker crossing the arena while `others` agents stand on a far floor, out of its reach.
  auto walk = [](int others) {
    // This test uses no fixture, so the lambda sets up world, types, scene and meshes itself. Each
    // run therefore starts from the same state, which the exact comparison at the end relies on.
    engine::World world;
    engine::RegisterNavigationTypes();
    engine::Scene& scene = engine::SceneManager::CreateScene("Navigation");
    NavMesh::AddNavMeshData(Arena());
    NavMesh::AddNavMeshData(Bake({Floor(100, 0, 180, 80)}));
    auto add = [&](Vector3 at) {
      auto* o = engine::SceneObject::Create("Agent", scene);
      o->GetTransform().SetPosition(at);
      return o->AddComponent<NavMeshAgent>();
    };
    NavMeshAgent* walker = add({-12, 0, 35});
    NavMeshAgent* follower = add({-10, 0, 35});
    walker->SetDestination({-8, 0, 49});
    follower->SetDestination({-9, 0, 49});
    // The walkers are already under way when the others arrive, so the growth happens in the
    // middle of their paths.
    PlayerLoop::StepFrames(30, FRAME);
    engine::LogCapture log;
    std::vector<NavMeshAgent*> crowd;
    // The others stand in rows of 39, spaced 2 apart: number 40 is at x 103, z 3. Even number 699
    // is at z 35, well inside the 80 x 80 floor.
    for (int i = 0; i < others; ++i)
      crowd.push_back(add({101.0f + static_cast<float>(i % 39) * 2.0f, 0, 1.0f + static_cast<float>(i / 39) * 2.0f}));
    PlayerLoop::StepFrames(90, FRAME);
    struct Result {
      std::vector<Vector3> path;
      int onMesh = 0;
      int errors = 0;
    } r;
    // Both walkers are recorded each frame, walker first, which gives 120 positions per run in a
    // fixed order for comparing.
    for (int i = 0; i < 60; ++i) {
      PlayerLoop::Step(FRAME);
      r.path.push_back(walker->GetTransform().GetPosition());
      r.path.push_back(follower->GetTransform().GetPosition());
    }
    for (NavMeshAgent* a : crowd) r.onMesh += a->IsOnNavMesh() ? 1 : 0;
    r.errors = log.Count(engine::ELogLevel::Error);
    return r;
  };
  const auto small = walk(100);
  const auto grown = walk(700);  // past 256 and past 512: the crowd grows twice meanwhile
  EXPECT_EQ(small.onMesh, 100);
  EXPECT_EQ(grown.onMesh, 700);
  EXPECT_EQ(grown.errors, 0);
  EXPECT_EQ(grown.path, small.path);  // bit for bit: growing changed nobody's walk
}

TEST_F(NavTest, TheCrowdsHardLimitIsSaidOnce) {
  NavMesh::AddNavMeshData(Bake({Floor(0, 0, 130, 130)}));
  engine::LogCapture log;
  std::vector<NavMeshAgent*> agents;
  // Rows hold 64 agents, so 4096 of them fill rows 0 to 63 and the three left over stand in row
  // 64, at z 129, still on the floor.
  for (int i = 0; i < engine::NavMeshCrowd::MAX_AGENTS + 3; ++i)
    agents.push_back(
        AddAgent("Agent", {1.0f + static_cast<float>(i % 64) * 2.0f, 0, 1.0f + static_cast<float>(i / 64) * 2.0f}));
  EXPECT_EQ(NavMesh::ActiveAgentCount(), engine::NavMeshCrowd::MAX_AGENTS);
  EXPECT_FALSE(agents.back()->IsOnNavMesh());
  // Moving the last three, which found no room, makes them try again. The failures on creation and
  // these repeats together may log only one error.
  for (int i = 0; i < 3; ++i)
    agents[agents.size() - 1 - static_cast<std::size_t>(i)]->GetTransform().SetPosition({2, 0, 129});
  PlayerLoop::StepFrames(2, FRAME);  // they try again, in vain
  EXPECT_EQ(log.Count(engine::ELogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(engine::ELogLevel::Error, "the crowd is full (4096 agents)"));

  engine::DestroyImmediate(&agents.front()->GetSceneObject());  // room again: the next try gets on
  // The move gives this agent a new try at the place that was just freed.
  agents.back()->GetTransform().SetPosition({3, 0, 129});
  PlayerLoop::Step(FRAME);
  EXPECT_TRUE(agents.back()->IsOnNavMesh());
}

TEST_F(AgentTest, SettingsComeFromSceneFilesAndCopies) {
  auto document = nlohmann::json::parse(R"({"name": "People", "objects": [
    {"name": "Bandit", "transform": {"localPosition": [-8, 0, 35]},
     "components": [{"type": "NavMeshAgent", "fields": {"_speed": 5, "_radius": 0.3, "_avoidancePriority": 7,
                                                          "_stoppingDistance": 1.5}}]}]})");
  ASSERT_TRUE(engine::SceneFile::Load(*scene, document));
  auto* agent = engine::SceneManager::FindObjectOfType<NavMeshAgent>();
  ASSERT_NE(agent, nullptr);
  EXPECT_EQ(agent->GetSpeed(), 5.0f);
  EXPECT_EQ(agent->GetRadius(), 0.3f);
  EXPECT_EQ(agent->GetAvoidancePriority(), 7);
  // Loading alone puts the agent on the mesh; no step has run yet.
  EXPECT_TRUE(agent->IsOnNavMesh());

  auto* copy = engine::Instantiate(agent->GetSceneObject(), Vector3(-2, 0, 35), engine::Quaternion::Identity());
  auto* copied = copy->GetComponent<NavMeshAgent>();
  EXPECT_EQ(copied->GetStoppingDistance(), 1.5f);
  // The copy joins the crowd as an agent of its own, at the position passed to Instantiate.
  EXPECT_EQ(NavMesh::ActiveAgentCount(), 2);
  copied->SetDestination({-2, 0, 41});
  PlayerLoop::StepSeconds(2.0f, FRAME);
  // The goal is 6 away, so a copy that had lost its stopping distance would walk on to nearly
  // zero.
  EXPECT_NEAR(copied->GetRemainingDistance(), 1.5f, 0.3f);  // the copy walks with the copied settings
}

}  // namespace
}  // namespace testing_nav
