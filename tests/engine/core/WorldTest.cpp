#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace {

using engine::World;

class Counter : public engine::Component {
  HN_TYPE(Counter, engine::Component)
  int updates = 0;
  // Points at a count owned by the test, which outlives this component; null means nothing is
  // counted.
  int* destroyed = nullptr;

 protected:
  void OnUpdate() override { ++updates; }
  void OnDestroy() override {
    if (destroyed) ++*destroyed;
  }
};

// Makes a scene on first use, as a new world has none, so it can be called right after a World is
// built.
Counter& AddCounter(const char* name) {
  if (!engine::SceneManager::GetActiveScene()) engine::SceneManager::CreateScene("Main");
  return *engine::SceneObject::Create(name)->AddComponent<Counter>();
}

TEST(WorldTest, TwoWorldsSteppedAlternatelyKeepTheirOwnObjectsClocksAndEvents) {
  World a;
  Counter& inA = AddCounter("A");
  int raisedInA = 0;
  engine::Application::OnPause.Add([&](bool) { ++raisedInA; });
  engine::Time::SetTimeScale(0.5f);

  World b;
  EXPECT_TRUE(b.IsCurrent());
  EXPECT_EQ(engine::Object::LiveCount(), 0u);
  EXPECT_EQ(engine::SceneManager::GetActiveScene(), nullptr);
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  Counter& inB = AddCounter("B");

  // The second world takes two steps for every one of the first: 6 frames against 3. At 0.1 a step
  // that is 0.6 of game time there, and 3 x 0.1 x 0.5 = 0.15 in the first, whose time scale is
  // halved.
  for (int i = 0; i < 3; ++i) {
    a.MakeCurrent();
    engine::PlayerLoop::Step(0.1f);
    b.MakeCurrent();
    engine::PlayerLoop::Step(0.1f);
    engine::PlayerLoop::Step(0.1f);
  }
  EXPECT_EQ(inA.updates, 3);
  EXPECT_EQ(inB.updates, 6);
  EXPECT_EQ(engine::Time::FrameCount(), 6);
  EXPECT_NEAR(engine::Time::GameTime(), 0.6, 1e-6);
  engine::Application::SetPaused(true);  // b's event has no listener
  EXPECT_EQ(raisedInA, 0);
  {
    World::Scope inWorldA(a);
    EXPECT_EQ(engine::Time::FrameCount(), 3);
    EXPECT_NEAR(engine::Time::GameTime(), 0.15, 1e-6);
    EXPECT_EQ(engine::SceneManager::FindObjectsOfType<Counter>().size(), 1u);
    engine::Application::SetPaused(true);
    EXPECT_EQ(raisedInA, 1);
  }
  EXPECT_TRUE(b.IsCurrent());
}

TEST(WorldTest, DroppingAWorldDestroysItsObjectsAndRestoresThePreviousWorld) {
  World outer;
  int destroyed = 0;
  {
    World inner;
    AddCounter("Doomed").destroyed = &destroyed;
    EXPECT_EQ(engine::Object::LiveCount(), 3u);  // the object, its transform and the counter
  }
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(outer.IsCurrent());
  EXPECT_EQ(engine::Object::LiveCount(), 0u);
}

// Two component types laid out alike, so that their objects take the same slots in fresh worlds.
class Alpha : public engine::Component {
  HN_TYPE(Alpha, engine::Component)
  int value = 1;
  engine::World* createdIn = nullptr;

 protected:
  void OnCreate() override { createdIn = &World::Current(); }
};
class Beta : public engine::Component {
  HN_TYPE(Beta, engine::Component)
  double value = 2.0;
};

template <typename T>
T& AddIn(const char* name) {
  if (!engine::SceneManager::GetActiveScene()) engine::SceneManager::CreateScene("Main");
  return *engine::SceneObject::Create(name)->AddComponent<T>();
}

// The same slot holds an Alpha in one world and a Beta in the other: read in the wrong world, a
// handle finds nothing (never the other world's object), whichever way it is read; read in its own
// world it finds its object again. Routine handles behave the same.
TEST(WorldTest, AHandleReadWhileAnotherWorldIsCurrentFindsNothing) {
  World a;
  Alpha& alpha = AddIn<Alpha>("A");
  engine::Ref<Alpha> toAlpha(alpha);
  engine::Ref<engine::Component> asComponent(alpha);
  engine::RoutineHandle routineInA = alpha.StartRoutine([]() -> engine::Routine { co_await engine::NextFrame(); }());
  ASSERT_TRUE(engine::Routines::IsRunning(routineInA));

  World b;
  Beta& beta = AddIn<Beta>("B");
  ASSERT_EQ(beta.GetHandle().index, alpha.GetHandle().index) << "the fixture needs the same slot in both";
  engine::RoutineHandle routineInB = beta.StartRoutine([]() -> engine::Routine { co_await engine::NextFrame(); }());
  ASSERT_EQ(routineInB.index, routineInA.index);

  EXPECT_EQ(toAlpha.Get(), nullptr);
  EXPECT_TRUE(toAlpha.IsNone());
  EXPECT_EQ(asComponent.Get(), nullptr);
  EXPECT_EQ(engine::Object::FromHandle(alpha.GetHandle()), nullptr);
  EXPECT_TRUE(engine::Ref<Beta>::FromHandle(alpha.GetHandle()).IsNone());
  EXPECT_TRUE(engine::Ref<engine::Component>::FromHandle(alpha.GetHandle()).IsNone());
  EXPECT_FALSE(engine::Routines::IsRunning(routineInA));
  engine::Routines::Stop(routineInA);
  EXPECT_TRUE(engine::Routines::IsRunning(routineInB)) << "a handle of world A stops nothing in B";

  World::Scope inA(a);
  EXPECT_EQ(toAlpha.Get(), &alpha);
  EXPECT_EQ(asComponent.As<Alpha>().Get(), &alpha);
  EXPECT_TRUE(engine::Routines::IsRunning(routineInA));
}

// A handle kept after its world is dropped finds nothing, also in a later world whose object took
// the same slot, and in the process's own world.
TEST(WorldTest, AHandleKeptAfterItsWorldIsDroppedFindsNothing) {
  engine::Ref<Alpha> kept;
  engine::ObjectHandle handle;
  {
    World gone;
    Alpha& alpha = AddIn<Alpha>("Gone");
    kept = engine::Ref<Alpha>(alpha);
    handle = alpha.GetHandle();
  }
  EXPECT_TRUE(kept.IsNone());
  World later;
  Alpha& again = AddIn<Alpha>("Later");
  ASSERT_EQ(again.GetHandle().index, handle.index) << "the fixture needs the same slot";
  EXPECT_TRUE(kept.IsNone());
  EXPECT_EQ(engine::Object::FromHandle(handle), nullptr);
  EXPECT_NE(kept, engine::Ref<Alpha>(again));
}

// An object belongs to the world it was made in: a component added to it, its calls and its
// destruction happen there, whichever world is current.
TEST(WorldTest, AComponentAddedFromAnotherWorldLivesAndRunsInItsObjectsWorld) {
  World a;
  engine::SceneObject& object = AddIn<Counter>("A").GetSceneObject();
  World b;
  Alpha* alpha = object.AddComponent<Alpha>();
  EXPECT_EQ(&alpha->GetWorld(), &a);
  EXPECT_EQ(alpha->createdIn, &a) << "OnCreate ran in the object's world";
  EXPECT_TRUE(b.IsCurrent());
  EXPECT_EQ(engine::Object::LiveCount(), 0u);
  engine::Ref<Alpha> ref(alpha);
  engine::DestroyImmediate(alpha);
  EXPECT_TRUE(b.IsCurrent());
  World::Scope inA(a);
  EXPECT_TRUE(ref.IsNone());
  EXPECT_EQ(engine::Object::LiveCount(), 3u);  // the object, its transform and the counter
}

#ifndef NDEBUG
// A worker that finds no world current must not make the process's one: debug builds stop there.
TEST(WorldDeathTest, AWorkerNeverMakesTheProcessWorld) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, with no world made yet
  EXPECT_DEATH(
      {
        std::thread worker([] { (void)World::Current(); });
        worker.join();
      },
      "internal check failed");
}
#endif

}  // namespace
