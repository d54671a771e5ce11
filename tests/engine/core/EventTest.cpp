#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/core/Event.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/PlayerLoop.h"

using engine::Event;
using namespace engine;
using testing_core::CoreTest;
using Strings = std::vector<std::string>;

namespace {
struct Listener {
  std::vector<int>* seen;
  void On(int v) { seen->push_back(v); }
};

// Who heard a raise, by object name; written without touching the listener's memory afterwards.
Strings& Heard() {
  static Strings heard;
  return heard;
}

Event<int>& Hit() {
  static Event<int>* hit = new Event<int>();
  return *hit;
}

// Subscribes a member function when enabled; on a hit it may destroy a victim at once, unload a
// scene or destroy another object at the end of the frame. Unsubscribes in OnDestroy unless told
// not to (as a pooled or forgetful object would).
class HitListener : public Component {
  HN_TYPE(HitListener, Component)

 public:
  std::string name;
  Ref<SceneObject> destroyAtOnce;
  std::string unloadScene;
  bool unsubscribeOnDestroy = true;

  void OnHit(int v) {
    Heard().push_back(name);
    if (destroyAtOnce) DestroyImmediate(destroyAtOnce.Get());
    if (!unloadScene.empty()) SceneManager::UnloadScene(unloadScene);
    (void)v;
  }

 protected:
  void OnCreate() override {
    name = GetName();
    Hit().Add(this, &HitListener::OnHit);
  }
  void OnDestroy() override {
    if (unsubscribeOnDestroy) Hit().Remove(this, &HitListener::OnHit);
  }
};

// A pooled object's component: subscribes once as a lambda with its owner (or, on objects named
// "Held...", as a subscription it holds) and keeps listening while parked inactive.
class PooledListener : public Component {
  HN_TYPE(PooledListener, Component)

 public:
  std::string name;

 protected:
  void OnCreate() override {
    name = GetName();
    if (name.starts_with("Held"))
      _subscription = Hit().Subscribe(this, [this](int) { Heard().push_back(name); });
    else
      Hit().Add(this, [this](int) { Heard().push_back(name); });
  }

 private:
  EventSubscription _subscription;
};

HitListener* MakeListener(const char* name, Scene* scene = nullptr) {
  SceneObject* o = scene ? SceneObject::Create(name, *scene) : SceneObject::Create(name);
  return o->AddComponent<HitListener>();
}

class EventLiveness : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Hit().Clear();
    Heard().clear();
  }
  void TearDown() override { Hit().Clear(); }
};

}  // namespace

TEST(Event, EmptyRaiseIsSafeAndCallbacksRunInOrder) {
  Event<int> e;
  e.Raise(1);
  std::vector<int> seen;
  e.Add([&](int v) { seen.push_back(v * 10); });
  e.Add([&](int v) { seen.push_back(v * 100); });
  e.Raise(2);
  EXPECT_EQ(seen, (std::vector<int>{20, 200}));
}

TEST(Event, ChangesDuringRaiseTakeEffectFromTheNextRaise) {
  Event<> e;
  std::vector<std::string> seen;
  engine::EventHandle second = 0;
  e.Add([&] {
    seen.push_back("first");
    e.Add([&] { seen.push_back("added"); });
    e.Remove(second);
  });
  second = e.Add([&] { seen.push_back("second"); });
  e.Raise();
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
  seen.clear();
  e.Raise();
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "added"}));
}

TEST(Event, MemberSubscriptionsRemoveByOwnerAndMethod) {
  std::vector<int> seen;
  Listener a{&seen}, b{&seen};
  Event<int> e;
  e.Add(&a, &Listener::On);
  e.Add(&b, &Listener::On);
  EXPECT_TRUE(e.Remove(&a, &Listener::On));
  EXPECT_FALSE(e.Remove(&a, &Listener::On));
  e.Raise(7);
  EXPECT_EQ(seen, (std::vector<int>{7}));
  EXPECT_EQ(e.Count(), 1u);
}

TEST(Event, SubscriptionsTakeThemselvesOffAndMayOutliveTheirEvent) {
  std::vector<int> seen;
  auto e = std::make_unique<Event<int>>();
  EventSubscription kept;
  {
    EventSubscription scoped = e->Subscribe([&](int v) { seen.push_back(v); });
    kept = e->Subscribe([&](int v) { seen.push_back(-v); });
    EXPECT_TRUE(scoped.IsActive());
    e->Raise(1);
  }
  e->Raise(2);
  EXPECT_EQ(seen, (std::vector<int>{1, -1, -2}));
  EventSubscription moved = std::move(kept);
  EXPECT_FALSE(kept.IsActive());
  EXPECT_TRUE(moved.IsActive());
  EXPECT_EQ(e->Count(), 1u);
  moved.Reset();
  EXPECT_EQ(e->Count(), 0u);
  moved = e->Subscribe([&](int v) { seen.push_back(v * 100); });
  e.reset();
  EXPECT_FALSE(moved.IsActive());
  moved.Reset();  // the event is gone: nothing to do
}

TEST(Event, StaticEventSubscriptionsBelongToTheWorldTheyWereMadeIn) {
  static StaticEvent<int> onScore;
  int inA = 0;
  World a;
  EventSubscription sub = onScore.Subscribe([&](int v) { inA += v; });
  {
    World b;
    onScore.Raise(5);  // b's event: nobody listens
    EventSubscription inB = onScore.Subscribe([](int) {});
    EXPECT_EQ(onScore.Count(), 1u);
  }
  onScore.Raise(3);
  EXPECT_EQ(inA, 3);
  sub.Reset();
  EXPECT_TRUE(onScore.Empty());
  sub = onScore.Subscribe([&](int v) { inA += v; });
  {
    // A world dropped before its subscriptions leaves them inert.
    auto c = std::make_unique<World>();
    EventSubscription orphan = onScore.Subscribe([](int) {});
    c.reset();
    EXPECT_FALSE(orphan.IsActive());
  }
  onScore.Raise(1);
  EXPECT_EQ(inA, 4);
}

// The fault this guards against: B's callback, in the raise's snapshot, ran after A destroyed B
// at once outside any call scope (here: from a player loop system), on freed memory.
TEST_F(EventLiveness, ListenerDestroyedAtOnceDuringARaiseIsNotCalled) {
  HitListener* a = MakeListener("A");
  HitListener* b = MakeListener("B");
  a->destroyAtOnce = &b->GetSceneObject();
  PlayerLoop::AddSystem(EPlayerLoopPhase::Update, [] { Hit().Raise(1); });
  PlayerLoop::Step(0.01f);
  EXPECT_EQ(Heard(), (Strings{"A"}));
  EXPECT_EQ(Hit().Count(), 1u);

  // The same from code outside the player loop.
  Heard().clear();
  HitListener* c = MakeListener("C");
  a->destroyAtOnce = &c->GetSceneObject();
  Hit().Raise(2);
  EXPECT_EQ(Heard(), (Strings{"A"}));
}

TEST_F(EventLiveness, ListenersWhoseOwnerWentByDeferredDestroyOrSceneUnloadNeverRun) {
  SceneManager::DontDestroyOnLoad(MakeListener("Keeper")->GetSceneObject());
  HitListener* deferred = MakeListener("Deferred");
  deferred->unsubscribeOnDestroy = false;
  Destroy(&deferred->GetSceneObject());
  PlayerLoop::Step(0.01f);
  Hit().Raise(1);
  EXPECT_EQ(Heard(), (Strings{"Keeper"}));

  // A listener unloads a scene in the middle of a raise; the scene's listeners come later in the
  // snapshot and forgot to unsubscribe.
  Scene& level = SceneManager::CreateScene("Level");
  Heard().clear();
  HitListener* unloader = MakeListener("Unloader");
  unloader->unloadScene = "Level";
  for (const char* name : {"L1", "L2", "L3"}) MakeListener(name, &level)->unsubscribeOnDestroy = false;
  Hit().Raise(2);
  EXPECT_EQ(Heard(), (Strings{"Keeper", "Unloader"}));
  EXPECT_EQ(SceneManager::GetSceneByName("Level"), nullptr);
  Heard().clear();
  unloader->unloadScene.clear();
  Hit().Raise(3);
  EXPECT_EQ(Heard(), (Strings{"Keeper", "Unloader"}));
}

TEST_F(EventLiveness, PoolCleanUpDuringARaiseSilencesEveryPooledListener) {
  HitListener* cleaner = MakeListener("Cleaner");
  SceneObject* pool = SceneObject::Create("Pool");
  for (int i = 0; i < 40; ++i) {
    SceneObject* item = SceneObject::Create("Item" + std::to_string(i), &pool->GetTransform());
    item->AddComponent<PooledListener>();
    SceneObject* held = SceneObject::Create("Held" + std::to_string(i), &pool->GetTransform());
    held->AddComponent<PooledListener>();
    item->SetActive(false);  // parked
    held->SetActive(false);
  }
  Heard().clear();
  cleaner->destroyAtOnce = pool;
  Hit().Raise(1);
  EXPECT_EQ(Heard(), (Strings{"Cleaner"}));
  EXPECT_EQ(Hit().Count(), 1u) << "the held subscriptions took themselves off, the rest count as gone";
}

TEST_F(EventLiveness, LiveListenersKeepTheSnapshotRule) {
  // Removed during a raise: still called in it. Added during a raise: from the next one. Disabled
  // or inactive but alive: still called.
  struct Adder : Component {
    Event<int>* event = nullptr;
    Strings* seen = nullptr;
    Component* victim = nullptr;
    void OnHit(int) {
      seen->push_back("adder");
      event->Add(this, [this](int) { seen->push_back("late"); });
      if (victim) event->RemoveOwner(victim);
    }
  };
  struct Plain : Component {
    Strings* seen = nullptr;
    void OnHit(int) { seen->push_back("plain"); }
  };
  Event<int> e;
  Strings seen;
  auto* adder = SceneObject::Create("Adder")->AddComponent<Adder>();
  auto* plain = SceneObject::Create("Plain")->AddComponent<Plain>();
  adder->event = &e;
  adder->seen = plain->seen = &seen;
  adder->victim = plain;
  e.Add(adder, &Adder::OnHit);
  e.Add(plain, &Plain::OnHit);
  plain->SetEnabled(false);
  e.Raise(1);
  EXPECT_EQ(seen, (Strings{"adder", "plain"}));
  seen.clear();
  adder->victim = nullptr;
  adder->GetSceneObject().SetActive(false);
  e.Raise(2);
  EXPECT_EQ(seen, (Strings{"adder", "late"}));
}
