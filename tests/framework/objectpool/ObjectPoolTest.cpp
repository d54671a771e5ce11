/*
 * Tests the object pools through real scene objects. A fixture builds a template crate with a
 * pooled component, and the tests spawn copies of it from a pool directly or through a dictionary
 * that finds the pool by template or by instance. Copies move between an available and an
 * unavailable count, and misuse is checked through captured log warnings. Delayed give-backs and
 * queued destruction take effect only as the player loop steps, so tests of those must advance
 * frames before checking.
 */
#include <gtest/gtest.h>

#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/objectpool/ObjectPool.h"
#include "framework/objectpool/ObjectPoolBehaviour.h"
#include "framework/objectpool/ObjectPoolDictionary.h"
#include "framework/singleton/MainThreadDispatcher.h"

using engine::ELogLevel;
using engine::LogCapture;
using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;
using framework::ObjectPool;
using framework::ObjectPoolDictionary;

namespace {

// Counts its own activations, so a test can tell how often a copy was switched on and not merely
// that it was handed out.
class Pooled : public framework::ObjectPoolBehaviour {
  HN_TYPE(Pooled, framework::ObjectPoolBehaviour)
 public:
  int enables = 0;

 protected:
  void OnEnable() override { ++enables; }
};

// A second component type with no behaviour of its own, needed for the cases where a pool or a
// dictionary meets a type other than Pooled.
class Other : public framework::ObjectPoolBehaviour {
  HN_TYPE(Other, framework::ObjectPoolBehaviour)
};

class ObjectPoolTest : public ::testing::Test {
 protected:
  // As a fixture member it is built before SetUp runs and anew for each test, so objects and time
  // scale changes of one test do not reach the next.
  engine::World _world;

  void SetUp() override {
    engine::TypeRegistry::Register<Pooled, Other>();
    engine::SceneManager::CreateScene("Pools");
    framework::MainThreadDispatcher::Init();
    auto* o = SceneObject::Create("Crate");
    // Layer, tag and position are all set to recognisable values, so that finding them on a holder
    // or a copy shows they came from the template.
    o->SetLayer(5);
    o->SetTag("Respawn");
    o->GetTransform().SetPosition({1, 2, 3});
    templ = o->AddComponent<Pooled>();
  }
  // Steps in frames of 0.1 s, so a delay is only noticed at a frame's edge. The tests therefore
  // check well to either side of it, such as at 0.8 s and 1.3 s for a delay of 1 s.
  static void Seconds(float s) { engine::PlayerLoop::StepSeconds(s, 0.1f); }

  Pooled* templ = nullptr;
};

TEST_F(ObjectPoolTest, HandsOutTheLastGivenBackFirstAndMakesCopiesOnlyWhenEmpty) {
  ObjectPool<Pooled> pool(templ, 0, nullptr);
  EXPECT_EQ(pool.AvailableCount(), 0);
  Pooled* a = pool.Spawn();
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, templ);
  // Spawning without a position leaves the copy where the template stands.
  EXPECT_EQ(a->GetTransform().GetPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(a->GetTransform().GetParent(), pool.GetHolder());
  EXPECT_EQ(a->GetPool(), &pool);
  pool.Despawn(a);
  EXPECT_FALSE(a->GetSceneObject().ActiveSelf());
  EXPECT_EQ(pool.Spawn(), a);  // reused, not made again

  Pooled* b = pool.Spawn({5, 0, 0}, Quaternion::Identity());
  EXPECT_NE(a, b);
  EXPECT_EQ(b->GetTransform().GetPosition(), Vector3(5, 0, 0));
  // Given back in the order a, b, they must come out as b, a. A first-in, first-out list would
  // fail here.
  pool.Despawn(a);
  pool.Despawn(b);
  EXPECT_EQ(pool.Spawn(), b);
  EXPECT_EQ(pool.Spawn(), a);
  // The three hand-outs of a are the first one, the reuse after its first give-back and the last
  // line above; b's hand-outs count on b alone.
  EXPECT_EQ(a->enables, 3);  // its when-enabled behaviour runs at every hand-out
  EXPECT_EQ(pool.AvailableCount() + pool.UnavailableCount(), 2);
}

// Warmed ahead of need, a pool hands out its copies in play without growing its lists: the first
// time they are all out at once allocates nothing.
TEST_F(ObjectPoolTest, AWarmedPoolHandsOutEveryCopyWithoutAllocating) {
  constexpr int COPIES = 8;
  Pooled* out[COPIES] = {};
  // Twice as many of other pools' copies out, started and back, with two pools in turn, so that
  // the engine's lists of live and starting components have room: what is counted is the pool's own.
  ObjectPool<Pooled> first(templ, 2 * COPIES, nullptr);
  // With 16 copies each, these two pools push the shared engine lists past the 8 copies measured
  // later, so growth of those lists cannot show up in the count.
  ObjectPool<Pooled> second(templ, 2 * COPIES, nullptr);
  std::vector<Pooled*> others;
  for (ObjectPool<Pooled>* other : {&first, &second}) {
    for (int i = 0; i < 2 * COPIES; ++i) others.push_back(other->Spawn());
    Seconds(0.1f);
    for (Pooled* copy : others) other->Despawn(copy);
    others.clear();
    Seconds(0.1f);
  }
  ObjectPool<Pooled> pool(templ, 1, nullptr);
  // Called again until it reports nothing more to make. The pool began with one copy and must end
  // with 8, since the checks below find 8 out and none left.
  while (pool.Warm(COPIES, 1) > 0) {
  }
  // Read after all the warming, so only the spawns lie between the two readings. The results go
  // into a fixed array, because a growing vector would add allocations of its own.
  const long long before = AllocationCounter::Count();
  for (Pooled*& copy : out) copy = pool.Spawn();
  EXPECT_EQ(AllocationCounter::Count() - before, 0);
  EXPECT_EQ(pool.UnavailableCount(), COPIES);
  EXPECT_EQ(pool.AvailableCount(), 0);
}

TEST_F(ObjectPoolTest, TheHolderIsNamedAfterTemplateAndTypeAndTakesItsLayerAndTag) {
  ObjectPool<Pooled> pool(templ, 2, nullptr);
  engine::Transform* holder = pool.GetHolder();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->GetName(), "Pool_Crate_Pooled");
  EXPECT_EQ(holder->GetSceneObject().GetLayer(), 5);
  EXPECT_EQ(holder->GetSceneObject().GetTag(), "Respawn");
  EXPECT_EQ(holder->ChildCount(), 2);
  EXPECT_FALSE(holder->GetChild(0)->GetSceneObject().ActiveSelf());
  auto* parent = SceneObject::Create("Parent");
  Pooled* a = pool.Spawn(&parent->GetTransform());
  EXPECT_EQ(a->GetTransform().GetParent(), &parent->GetTransform());
  EXPECT_EQ(a->GetTransform().GetPosition(), Vector3(1, 2, 3));
  // CanDespawn is true only while the copy is out, whereas Contain stays true after it is given
  // back. Being moved under another parent changes neither.
  EXPECT_TRUE(pool.CanDespawn(a));
  EXPECT_TRUE(pool.Contain(a));
  pool.Despawn(a);
  EXPECT_FALSE(pool.CanDespawn(a));
  EXPECT_TRUE(pool.Contain(a));
  EXPECT_EQ(a->GetTransform().GetParent(), holder);
}

TEST_F(ObjectPoolTest, MisuseIsLoggedWithTheNameAndChangesNothing) {
  ObjectPool<Pooled> pool(templ, 0, nullptr);
  Pooled* a = pool.Spawn();
  a->GetSceneObject().SetName("Copy");
  pool.Despawn(a);
  // Capture starts after the one valid give-back, so the final count of warnings covers the
  // misuses alone.
  LogCapture log;
  pool.Despawn(a);
  EXPECT_TRUE(log.Contains(ELogLevel::Warning, "Despawn instance 2 times: Copy"));
  pool.Despawn(templ);
  EXPECT_TRUE(log.Contains(ELogLevel::Warning, "Unknown instance: Crate"));
  EXPECT_EQ(pool.AvailableCount(), 1);
  EXPECT_EQ(pool.UnavailableCount(), 0);

  // A pooled component with no pool, or a pool of another component type.
  templ->Despawn(templ);
  EXPECT_TRUE(log.Contains(ELogLevel::Warning, "Null pool: Crate"));
  Pooled* b = pool.Spawn();
  b->GetSceneObject().SetName("Copy2");
  ObjectPool<Other> others(nullptr, 0, nullptr);
  // Only the copy's link is changed; the first pool still lists b as handed out. That is why the
  // failed give-back leaves it despawnable and restoring the link is enough to return it.
  b->SetPool(&others);
  b->Despawn(b);
  EXPECT_TRUE(log.Contains(ELogLevel::Warning, "Unknown pool: Copy2"));
  // One warning for each misuse: the double give-back, the unknown instance, the null pool and the
  // pool of another type.
  EXPECT_EQ(log.Count(ELogLevel::Warning), 4);
  EXPECT_TRUE(pool.CanDespawn(b));
  b->SetPool(&pool);
  b->Despawn(b);  // its own pool and type: back it goes
  EXPECT_FALSE(pool.CanDespawn(b));
}

TEST_F(ObjectPoolTest, DelayedGiveBacksRunOnGameTimeAndTheFirstPendingDelayStands) {
  ObjectPool<Pooled> pool(templ, 0, nullptr);
  Pooled* a = pool.Spawn();
  pool.Despawn(a, 1.0f);
  pool.Despawn(a, 3.0f);  // ignored: the first request stands
  Seconds(0.8f);
  EXPECT_TRUE(pool.CanDespawn(a));
  Seconds(0.5f);
  EXPECT_FALSE(pool.CanDespawn(a));
  Seconds(3.0f);  // the second request never gives anything back twice
  EXPECT_EQ(pool.AvailableCount(), 1);

  // Game time: nothing goes back while the clock stands still.
  Pooled* b = pool.Spawn();
  pool.Despawn(b, 0.5f);
  engine::Time::SetTimeScale(0.0f);
  Seconds(2.0f);
  EXPECT_TRUE(pool.CanDespawn(b));
  engine::Time::SetTimeScale(1.0f);
  Seconds(0.8f);
  EXPECT_FALSE(pool.CanDespawn(b));
}

TEST_F(ObjectPoolTest, AnImmediateGiveBackCancelsADelayedOneAndAnEarlierRoutineKeepsItsTime) {
  ObjectPool<Pooled> pool(templ, 0, nullptr);
  Pooled* a = pool.Spawn();
  pool.Despawn(a, 1.0f);
  pool.Despawn(a);
  EXPECT_FALSE(pool.CanDespawn(a));
  LogCapture log;
  Seconds(1.5f);  // the cancelled routine finds nothing pending and does nothing
  EXPECT_EQ(log.Count(ELogLevel::Warning), 0);

  // Handed out again and asked back with a later delay while the first request still waits: the
  // first routine gives it back at its own, earlier time.
  a = pool.Spawn();
  pool.Despawn(a, 1.0f);
  pool.Despawn(a);
  a = pool.Spawn();
  Seconds(0.3f);
  // The first request was made 0.3 s earlier with a delay of 1 s, so its routine wakes 0.7 s from
  // now. The check at 1.3 s finds the copy back, long before this request's own 5 s.
  pool.Despawn(a, 5.0f);
  Seconds(1.0f);
  EXPECT_FALSE(pool.CanDespawn(a));
}

TEST_F(ObjectPoolTest, CleanUpShrinksIdleCopiesTowardsThePreloadAndNeverTouchesHandedOutOnes) {
  struct Case {
    int out;
    int destroyed;
  };
  // Idle copies are kept only as far as the preload of 2 is not already met by those out. With 3
  // out, all 4 idle ones go; with 1 out, one idle copy stays to make 2 and 3 go.
  for (Case c : {Case{3, 4}, Case{1, 3}}) {
    SCOPED_TRACE(c.out);
    auto* dictionary = ObjectPoolDictionary::Create("Clean");
    ObjectPool<Pooled>* pool = dictionary->GetOrCreate(templ, 2);
    std::vector<Pooled*> copies;
    for (int i = 0; i < 4 + c.out; ++i) copies.push_back(pool->Spawn());
    // Only the first four go back, so the last c.out copies remain handed out.
    for (int i = 0; i < 4; ++i) pool->Despawn(copies[static_cast<std::size_t>(i)]);
    ASSERT_EQ(pool->AvailableCount(), 4);
    ASSERT_EQ(dictionary->InstanceCount(), 4 + c.out);
    pool->CleanUp();
    EXPECT_EQ(pool->AvailableCount(), 4 - c.destroyed);
    EXPECT_EQ(pool->UnavailableCount(), c.out);
    // The dictionary forgets destroyed copies at once, while the holder's children are counted
    // only after a frame has ended.
    EXPECT_EQ(dictionary->InstanceCount(), 4 + c.out - c.destroyed);
    engine::PlayerLoop::Step(0.02f);  // destruction is queued to the end of the frame
    EXPECT_EQ(pool->GetHolder()->ChildCount(), c.out + 4 - c.destroyed);  // handed-out copies stay under it too
  }
}

TEST_F(ObjectPoolTest, ADictionaryMakesPoolsOnDemandAndKnowsEveryCopy) {
  auto* dictionary = ObjectPoolDictionary::Create("Owner");
  EXPECT_EQ(dictionary->GetName(), "PoolDictionary_Owner");
  EXPECT_EQ(dictionary->FindByTemplate(templ), nullptr);
  Pooled* a = dictionary->Spawn(templ);
  ObjectPool<Pooled>* pool = dictionary->FindByTemplate(templ);
  ASSERT_NE(pool, nullptr);
  // Made with one preloaded copy, which was then handed out.
  EXPECT_EQ(pool->GetPreload(), 1);
  EXPECT_EQ(pool->AvailableCount(), 0);
  EXPECT_EQ(pool->UnavailableCount(), 1);
  EXPECT_EQ(dictionary->FindByInstance(a), pool);
  EXPECT_EQ(pool->GetHolder()->GetParent(), &dictionary->GetTransform());
  EXPECT_EQ(dictionary->GetOrCreate(templ, 10), pool);  // no second pool

  dictionary->Despawn(a);
  EXPECT_FALSE(pool->CanDespawn(a));
  LogCapture log;
  dictionary->Despawn(templ);
  EXPECT_TRUE(log.Contains(ELogLevel::Warning, "Unknown instance: Crate"));
  dictionary->AddInstance(&a->GetTransform(), pool);
  EXPECT_TRUE(log.Contains(ELogLevel::Warning, "Add instance 2 times:"));
  dictionary->RemoveInstance(&templ->GetTransform());
  // The third warning comes from removing the template, which was never registered as an instance.
  EXPECT_EQ(log.Count(ELogLevel::Warning), 3);

  // Every pool of the dictionary, whatever its type.
  auto* crate2 = SceneObject::Create("Barrel")->AddComponent<Other>();
  Other* b = dictionary->Spawn(crate2, Vector3(0, 1, 0), Quaternion::Identity());
  Pooled* c = dictionary->Spawn(templ);
  EXPECT_EQ(dictionary->PoolCount(), 2);
  dictionary->DespawnAll();
  EXPECT_FALSE(dictionary->FindByInstance(b)->CanDespawn(b));
  EXPECT_FALSE(pool->CanDespawn(c));
}

TEST_F(ObjectPoolTest, ADictionaryUnderACanvasPutsItsHoldersThereAsFullSizeRectangles) {
  auto* canvas = SceneObject::Create("Canvas");
  canvas->AddComponent<engine::Canvas>();
  auto* screen = canvas->GetComponent<engine::RectTransform>();
  // Adds the rectangle only if the canvas object does not have one yet, so the test holds whether
  // or not adding a Canvas brings it along.
  if (!screen) screen = canvas->AddComponent<engine::RectTransform>();
  screen->SetSizeDelta({540, 960});
  auto* dictionary = ObjectPoolDictionary::Create("PopupManager", &canvas->GetTransform());
  ObjectPool<Pooled>* pool = dictionary->GetOrCreate(templ, 1);
  for (engine::Transform* t : {&dictionary->GetTransform(), pool->GetHolder()}) {
    auto* rect = t->GetSceneObject().GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr) << t->GetName();
    EXPECT_EQ(rect->GetAnchorMin(), engine::Vector2(0, 0));
    EXPECT_EQ(rect->GetAnchorMax(), engine::Vector2(1, 1));
    EXPECT_EQ(rect->GetPivot(), engine::Vector2(0.5f, 0.5f));
    EXPECT_EQ(rect->GetSizeDelta(), engine::Vector2(0, 0));
    // Anchors from 0 to 1 with a zero size delta take the parent's full size. The holder gets 540
    // by 960 through the dictionary's rectangle, so both levels must stretch.
    EXPECT_EQ(rect->GetSize(), engine::Vector2(540, 960)) << t->GetName();
    EXPECT_EQ(t->GetLocalScale(), Vector3::One());
  }
}

// Any other parent, scaled, turned and moved: the dictionary and its holders sit at its origin,
// unturned and unscaled.
TEST_F(ObjectPoolTest, ADictionaryUnderAParentPutsItsHoldersAtTheParentsOrigin) {
  // Only the name says canvas: no Canvas component is added, so this parent must be treated as a
  // plain one.
  auto* canvas = SceneObject::Create("Canvas");
  canvas->GetTransform().SetPosition({10, 0, 0});
  // With an untouched parent, local and world values would agree and the checks could not tell
  // them apart. A dictionary that kept a world scale of 1 under this parent would show a local
  // scale of 0.5.
  canvas->GetTransform().SetLocalScale({2, 2, 2});
  canvas->GetTransform().SetEulerAngles({0, 90, 0});
  auto* dictionary = ObjectPoolDictionary::Create("PopupManager", &canvas->GetTransform());
  engine::Transform& d = dictionary->GetTransform();
  EXPECT_EQ(d.GetParent(), &canvas->GetTransform());
  EXPECT_EQ(d.GetLocalPosition(), Vector3::Zero());
  EXPECT_EQ(d.GetLocalScale(), Vector3::One());
  EXPECT_EQ(d.GetLocalRotation(), Quaternion::Identity());
  ObjectPool<Pooled>* pool = dictionary->GetOrCreate(templ, 1);
  engine::Transform* holder = pool->GetHolder();
  EXPECT_EQ(holder->GetParent(), &d);
  EXPECT_EQ(holder->GetLocalPosition(), Vector3::Zero());
  EXPECT_EQ(holder->GetLocalScale(), Vector3::One());
  EXPECT_EQ(holder->GetLocalRotation(), Quaternion::Identity());
}

}  // namespace
