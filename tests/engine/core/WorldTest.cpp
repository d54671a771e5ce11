/*
 * Checks that every World has its own objects, scenes, clock and events, and that the engine's
 * static calls act on whichever world is current. Building a World makes it current, MakeCurrent
 * switches by hand, and a Scope switches for one block. Destroying a World destroys its objects
 * and brings back the one before it.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/PlayerLoop.h"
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

}  // namespace
