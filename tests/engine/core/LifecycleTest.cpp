/*
 * Checks when a component's lifecycle methods are called and in what order, through creation,
 * frames, activation, reparenting and destruction. The tests build objects with
 * SceneObject::Create, drive frames with PlayerLoop::Step and compare the log that Recorder
 * components write to the shared Calls() as "Name.Call" strings. That log keeps growing, so a test
 * clears it before the stretch it wants to compare. Others count live components and phase members
 * through Lifecycle, or hold Ref handles across a destruction.
 */
#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "CoreFixture.h"
#include "engine/core/Application.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Time.h"

using namespace engine;
using testing_core::Calls;
using testing_core::CoreTest;
using testing_core::Recorder;
using Strings = std::vector<std::string>;

TEST_F(CoreTest, LifecycleOrderOverFrames) {
  auto* o = SceneObject::Create("A");
  o->AddComponent<Recorder>();
  EXPECT_EQ(Calls(), (Strings{"A.OnCreate", "A.OnEnable"}));
  Calls().clear();
  // The fixed step equals the frame's length, so exactly one physics step falls into the frame
  // below.
  Time::SetFixedDeltaTime(0.02f);
  PlayerLoop::Step(0.02f);
  EXPECT_EQ(Calls(), (Strings{"A.OnStart", "A.OnPhysicsStep", "A.OnUpdate", "A.OnLateUpdate"}));
  Calls().clear();
  // Destroy only queues the object, so it still gets the updates of the next frame before
  // OnDisable and OnDestroy. That frame lasts zero seconds and therefore brings no physics step.
  Destroy(o);
  PlayerLoop::Step(0.0f);
  EXPECT_EQ(Calls(), (Strings{"A.OnUpdate", "A.OnLateUpdate", "A.OnDisable", "A.OnDestroy"}));
}

TEST_F(CoreTest, EnableAndDisableComeExactlyOnTransitions) {
  auto* parent = SceneObject::Create("P");
  auto* child = SceneObject::Create("C", &parent->GetTransform());
  auto* r = child->AddComponent<Recorder>();
  Calls().clear();

  parent->SetActive(false);
  EXPECT_EQ(Calls(), (Strings{"C.OnDisable"}));
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_TRUE(child->ActiveSelf());
  r->SetEnabled(false);  // inactive already: no call
  r->SetEnabled(true);
  // A component counts as enabled only when its own flag is set and its whole parent chain is
  // active. The flag went off and on again while the parent was inactive, so this is the first
  // real transition and gives a single OnEnable.
  parent->SetActive(true);
  EXPECT_EQ(Calls(), (Strings{"C.OnDisable", "C.OnEnable"}));
  Calls().clear();
  child->SetActive(true);  // no change, no call
  r->SetEnabled(true);
  EXPECT_TRUE(Calls().empty());
  r->SetEnabled(false);
  r->SetEnabled(false);
  EXPECT_EQ(Calls(), (Strings{"C.OnDisable"}));
}

TEST_F(CoreTest, ComponentOnInactiveObjectWaitsForActivation) {
  auto* o = SceneObject::Create("A");
  o->SetActive(false);
  auto* r = o->AddComponent<Recorder>();
  r->SetEnabled(false);
  // On an inactive object even OnCreate is held back, and switching the component's own flag
  // changes nothing about that.
  EXPECT_TRUE(Calls().empty());
  o->SetActive(true);
  EXPECT_EQ(Calls(), (Strings{"A.OnCreate"}));  // created once active, enabled only when enabled
  PlayerLoop::Step(0.01f);
  // Created but still disabled, the component gets neither OnStart nor an update out of a whole
  // frame.
  EXPECT_EQ(Calls().size(), 1u);
  r->SetEnabled(true);
  PlayerLoop::Step(0.01f);
  EXPECT_EQ(Calls(),
            (Strings{"A.OnCreate", "A.OnEnable", "A.OnStart", "A.OnPhysicsStep", "A.OnUpdate", "A.OnLateUpdate"}));
  Calls().clear();
  // A destroyed component that never became active gets no OnDestroy.
  auto* hidden = SceneObject::Create("H");
  // The object must go inactive before the component is added, or OnCreate would run and OnDestroy
  // would be owed.
  hidden->SetActive(false);
  hidden->AddComponent<Recorder>();
  DestroyImmediate(hidden);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(CoreTest, HandlesReadNoneAfterDestructionAndSlotReuse) {
  auto* o = SceneObject::Create("A");
  Ref<Recorder> r = o->AddComponent<Recorder>();
  Ref<SceneObject> ro = o;
  EXPECT_TRUE(r);
  Destroy(o);
  EXPECT_TRUE(r) << "a queued destruction happens at the end of the frame";
  PlayerLoop::Step(0.01f);
  EXPECT_FALSE(r);
  EXPECT_FALSE(ro);
  // The freed slots are reused, the old handles stay none.
  auto* again = SceneObject::Create("B");
  again->AddComponent<Recorder>();
  EXPECT_FALSE(r);
  EXPECT_FALSE(ro);
  EXPECT_EQ(r.Get(), nullptr);
  // A handle converts to one of a base type; As goes back down only if the object really is of the
  // type asked for, so Recorder is found and Transform reads none.
  Ref<Component> asBase = Ref<Recorder>(again->GetComponent<Recorder>());
  EXPECT_TRUE(asBase.As<Recorder>());
  EXPECT_FALSE(asBase.As<Transform>());
}

TEST_F(CoreTest, DisabledDuringUpdateWalkIsSkippedAndEnabledJoinsNextFrame) {
  struct Killer : Component {
    Ref<Component> victim;
    Ref<Component> late;
    void OnUpdate() override {
      if (victim) victim->SetEnabled(false);
      if (late) late->SetEnabled(true);
    }
  };
  auto* a = SceneObject::Create("A");
  auto* killer = a->AddComponent<Killer>();
  auto* b = SceneObject::Create("B");
  auto* victim = b->AddComponent<Recorder>();
  auto* c = SceneObject::Create("C");
  auto* late = c->AddComponent<Recorder>();
  late->SetEnabled(false);
  killer->victim = victim;
  killer->late = late;
  PlayerLoop::Step(0.0f);  // B gets OnStart before the walk, then is disabled by A before its turn
  Calls().clear();
  PlayerLoop::Step(0.0f);
  // The first frame's calls were thrown away. C's OnStart turning up only here shows that it did
  // not start in the frame that enabled it, and B, disabled by then, is missing altogether.
  EXPECT_EQ(Calls(), (Strings{"C.OnStart", "C.OnUpdate", "C.OnLateUpdate"}));
}

TEST_F(CoreTest, ExceptionInOneComponentDoesNotStopTheOthers) {
  struct Thrower : Component {
    void OnUpdate() override { throw std::runtime_error("boom"); }
  };
  // T is created before A, so its exception comes while A's turn in the same walk is still ahead.
  // Step must not let it out; its text ends up in the log as an error.
  SceneObject::Create("T")->AddComponent<Thrower>();
  SceneObject::Create("A")->AddComponent<Recorder>();
  LogCapture log;
  PlayerLoop::Step(0.0f);
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "boom"));
  EXPECT_NE(std::find(Calls().begin(), Calls().end(), "A.OnUpdate"), Calls().end());
}

TEST_F(CoreTest, ReparentingKeepsWorldPoseAndFollowsParentActivity) {
  auto* p = SceneObject::Create("P");
  p->GetTransform().SetPosition({10, 0, 0});
  p->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
  auto* c = SceneObject::Create("C");
  c->GetTransform().SetPosition({1, 2, 3});
  c->AddComponent<Recorder>();
  Calls().clear();
  p->SetActive(false);
  c->GetTransform().SetParent(&p->GetTransform());
  // P is moved and turned, so C needs a new local pose to stay at (1, 2, 3) in the world. The
  // tolerance allows for rounding in that conversion.
  EXPECT_TRUE(Approximately(c->GetTransform().GetPosition(), Vector3(1, 2, 3), 1e-4f));
  EXPECT_EQ(Calls(), (Strings{"C.OnDisable"}));
  EXPECT_EQ(p->GetTransform().Find("C"), &c->GetTransform());
  // Back at the root, C no longer depends on the inactive P and is active again; the two of them
  // are the scene's roots.
  c->GetTransform().SetParent(nullptr, false);
  EXPECT_TRUE(c->ActiveInHierarchy());
  EXPECT_EQ(scene->RootCount(), 2u);
}

namespace {
struct Passive : Component {
  int value = 0;
};
struct UpdateOnly : Component {
  int updates = 0;
  void OnUpdate() override { ++updates; }
};
// Overrides OnUpdate but opts out of the phase in its constructor, which has to win over the
// override.
struct SkipsItsUpdate : Component {
  SkipsItsUpdate() { SkipPhase(ELifecyclePhase::Update); }
  void OnUpdate() override { ADD_FAILURE() << "skipped phases are never called"; }
};
}  // namespace

TEST_F(CoreTest, ComponentsTakePartOnlyInTheCallsTheyOverride) {
  std::vector<Passive*> passive;
  for (int i = 0; i < 10; ++i) passive.push_back(SceneObject::Create("P")->AddComponent<Passive>());
  auto* updater = SceneObject::Create("U")->AddComponent<UpdateOnly>();
  SceneObject::Create("R")->AddComponent<Recorder>();
  SceneObject::Create("S")->AddComponent<SkipsItsUpdate>();
  // Ten Passive, one UpdateOnly, one Recorder and one SkipsItsUpdate make 13. The last has left
  // the update phase already, which gives the 12 below.
  EXPECT_EQ(Lifecycle::LiveCount(), 13u) << "transforms are never live";
  EXPECT_EQ(Lifecycle::PhaseCount(ELifecyclePhase::Update), 12u) << "before the first frame every one may update";
  Time::SetFixedDeltaTime(0.02f);
  PlayerLoop::Step(0.02f);
  // One frame has sorted them out: only the Recorder stays in the physics and late update phases,
  // and it shares the update phase with the UpdateOnly component.
  EXPECT_EQ(Lifecycle::PhaseCount(ELifecyclePhase::PhysicsStep), 1u);
  EXPECT_EQ(Lifecycle::PhaseCount(ELifecyclePhase::Update), 2u);
  EXPECT_EQ(Lifecycle::PhaseCount(ELifecyclePhase::LateUpdate), 1u);
  EXPECT_EQ(updater->updates, 1);

  // Leaving a phase is for good: re-enabling or reactivating puts nobody back.
  for (Passive* p : passive) p->SetEnabled(false);
  for (Passive* p : passive) p->SetEnabled(true);
  passive[0]->GetSceneObject().SetActive(false);
  passive[0]->GetSceneObject().SetActive(true);
  updater->SetEnabled(false);
  // With the updater disabled only the Recorder is left in the phase. The ten Passive components
  // were switched off and on above and would show up here if that put them back.
  EXPECT_EQ(Lifecycle::PhaseCount(ELifecyclePhase::Update), 1u);
  updater->SetEnabled(true);
  PlayerLoop::StepFrames(3, 0.02f);
  EXPECT_EQ(Lifecycle::PhaseCount(ELifecyclePhase::Update), 2u);
  // One update from the first frame and three from StepFrames.
  EXPECT_EQ(updater->updates, 4);
  EXPECT_EQ(Lifecycle::LiveCount(), 13u);

  // Broadcasts follow the same rule.
  Application::SetPaused(true);
  Application::SetPaused(false);
  EXPECT_EQ(Lifecycle::PhaseCount(ELifecyclePhase::ApplicationPause), 0u);
}

TEST_F(CoreTest, WalksFollowTheOrderOfEnablingThroughHolesAndCompaction) {
  std::vector<Recorder*> r;
  for (const char* name : {"A", "B", "C", "D", "E", "F"})
    r.push_back(SceneObject::Create(name)->AddComponent<Recorder>());
  PlayerLoop::Step(0.0f);
  r[1]->SetEnabled(false);  // B leaves a hole, then joins at the end
  r[1]->SetEnabled(true);
  DestroyImmediate(&r[2]->GetSceneObject());  // C
  DestroyImmediate(&r[3]->GetSceneObject());  // D
  // By now the list has had seven entries, A to F and B's second one. With A gone, four are holes
  // (A, B's old place, C, D) against three live ones, E, F and B.
  r[0]->SetEnabled(false);                    // A: now most of the list is holes, so it closes up
  Calls().clear();
  PlayerLoop::Step(0.0f);
  // E and F keep their places through the closing up, and B runs last because enabling it again
  // counts as joining anew.
  EXPECT_EQ(Calls(),
            (Strings{"E.OnUpdate", "F.OnUpdate", "B.OnUpdate", "E.OnLateUpdate", "F.OnLateUpdate", "B.OnLateUpdate"}));
}

namespace {
// Recorders whose types declare where they run.
class EarlyRecorder : public Recorder {
  HN_TYPE(EarlyRecorder, Recorder)
  int ExecutionOrder() const override { return -10; }
};
class LateRecorder : public Recorder {
  HN_TYPE(LateRecorder, Recorder)
  int ExecutionOrder() const override { return 10; }
};
// Activates `wake` from its first OnUpdate.
class Waker : public Recorder {
  HN_TYPE(Waker, Recorder)
  SceneObject* wake = nullptr;

 protected:
  void OnUpdate() override {
    // Recording comes first, so W.OnUpdate stands in the log ahead of the OnCreate and OnEnable
    // that the activation sets off.
    Recorder::OnUpdate();
    // The exchange clears wake before activating, so later frames do not do it again.
    if (wake) std::exchange(wake, nullptr)->SetActive(true);
  }
};
}  // namespace

// A scene's components come up, start and run by their types' execution order, file order
// breaking ties, whatever order the file lists them in.
TEST_F(CoreTest, ExecutionOrderRulesEveryCallAndFileOrderBreaksTies) {
  // The scene document names its components by type string, so these types have to be registered
  // before Load can make them.
  TypeRegistry::Register<EarlyRecorder, LateRecorder>();
  // Listed from late to early, the reverse of the order they must run in. E1 and E2 share the
  // order -10, so only their place in the file can decide between them.
  const nlohmann::json document = {{"name", "Ordered"},
                                   {"objects",
                                    {{{"name", "L"}, {"components", {{{"type", "LateRecorder"}}}}},
                                     {{"name", "M"}, {"components", {{{"type", "Recorder"}}}}},
                                     {{"name", "E1"}, {"components", {{{"type", "EarlyRecorder"}}}}},
                                     {{"name", "E2"}, {"components", {{{"type", "EarlyRecorder"}}}}}}}};
  ASSERT_TRUE(SceneFile::Load(*scene, document));
  const auto inOrder = [](const char* call) {
    Strings out;
    for (const char* name : {"E1", "E2", "M", "L"}) out.push_back(std::string(name) + "." + call);
    return out;
  };
  // Picks the calls of one kind out of the log and keeps their sequence. The dot in front makes
  // the whole call name match, not just its tail.
  const auto only = [](const char* call) {
    Strings out;
    for (const std::string& c : Calls())
      if (c.ends_with(std::string(".") + call)) out.push_back(c);
    return out;
  };
  EXPECT_EQ(only("OnCreate"), inOrder("OnCreate"));
  EXPECT_EQ(only("OnEnable"), inOrder("OnEnable"));
  Calls().clear();
  Time::SetFixedDeltaTime(0.02f);
  PlayerLoop::Step(0.02f);
  for (const char* call : {"OnStart", "OnPhysicsStep", "OnUpdate", "OnLateUpdate"})
    EXPECT_EQ(only(call), inOrder(call)) << call;
  // Re-enabled, a component goes to the end of its own order, not of the whole walk.
  scene->GetRootObjects()[2]->GetComponent<EarlyRecorder>()->SetEnabled(false);  // E1
  // Root objects stay in file order (L, M, E1, E2), so index 2 is E1 although it runs first.
  scene->GetRootObjects()[2]->GetComponent<EarlyRecorder>()->SetEnabled(true);
  Calls().clear();
  PlayerLoop::Step(0.0f);
  // E1 has fallen behind E2, its equal at -10, but still comes before M and L.
  EXPECT_EQ(only("OnUpdate"), (Strings{"E2.OnUpdate", "E1.OnUpdate", "M.OnUpdate", "L.OnUpdate"}));
}

// A component of an order the phase has not seen yet, enabled in the middle of a walk, waits for the
// next walk as any other does, and then runs ahead of the rest; the walk goes on where it was.
TEST_F(CoreTest, AnOrderNewToAPhaseJoinsTheNextWalkInItsPlace) {
  TypeRegistry::Register<EarlyRecorder, Waker>();
  auto* waker = SceneObject::Create("W")->AddComponent<Waker>();
  SceneObject::Create("M")->AddComponent<Recorder>();
  SceneObject* sleeper = SceneObject::Create("E");
  // Deactivated before the component is added, so that E's OnCreate waits for W to wake it in the
  // middle of the update walk.
  sleeper->SetActive(false);
  sleeper->AddComponent<EarlyRecorder>();
  waker->wake = sleeper;
  Calls().clear();
  PlayerLoop::Step(0.0f);
  // E is created and enabled between the updates of W and M, yet gets no OnStart, OnUpdate or
  // OnLateUpdate in this frame. M still has its turn exactly once, so the newcomer has not shifted
  // the running walk.
  EXPECT_EQ(Calls(), (Strings{"W.OnStart", "M.OnStart", "W.OnUpdate", "E.OnCreate", "E.OnEnable", "M.OnUpdate",
                              "W.OnLateUpdate", "M.OnLateUpdate"}));
  Calls().clear();
  PlayerLoop::Step(0.0f);
  // E's order of -10 now puts it ahead of W and M in each phase, although it joined last.
  EXPECT_EQ(Calls(), (Strings{"E.OnStart", "E.OnUpdate", "W.OnUpdate", "M.OnUpdate", "E.OnLateUpdate", "W.OnLateUpdate",
                              "M.OnLateUpdate"}));
}

TEST_F(CoreTest, DestroyingManyObjectsInOneFrameLeavesNoTraceInTheHierarchy) {
  auto* holder = SceneObject::Create("Holder");
  std::vector<SceneObject*> children;
  for (int i = 0; i < 300; ++i) {
    auto* child = SceneObject::Create("Child" + std::to_string(i), &holder->GetTransform());
    child->AddComponent<Recorder>();
    children.push_back(child);
  }
  std::vector<SceneObject*> roots;
  for (int i = 0; i < 300; ++i) roots.push_back(SceneObject::Create("Root" + std::to_string(i)));
  PlayerLoop::Step(0.0f);
  Calls().clear();

  // Every other child at once, read back between destroys; every root but the last one, queued.
  for (std::size_t i = 0; i < children.size(); i += 2) {
    DestroyImmediate(children[i]);
    // Counts down with each destroy: i = 0 leaves 299 children, i = 2 leaves 298 and i = 298
    // leaves 150. A removal put off to the end of the frame would fail here at once.
    ASSERT_EQ(holder->GetTransform().ChildCount(), static_cast<int>(children.size() - i / 2 - 1));
  }
  // The even children are gone, so Child1 has moved up to the front.
  EXPECT_EQ(holder->GetTransform().GetChild(0), &children[1]->GetTransform());
  // The bound i + 1 spares the last root, which the checks below expect to survive.
  for (std::size_t i = 0; i + 1 < roots.size(); ++i) Destroy(roots[i]);
  PlayerLoop::Step(0.0f);
  // Only the 150 children destroyed at once had a Recorder; the 299 roots have none and add
  // nothing to the log.
  EXPECT_EQ(
      std::count_if(Calls().begin(), Calls().end(), [](const std::string& c) { return c.ends_with("OnDestroy"); }),
      150);
  EXPECT_EQ(scene->RootCount(), 2u);  // the holder and the last root
  EXPECT_EQ(scene->GetRootObjects().back(), roots.back());
  EXPECT_EQ(SceneManager::FindObjectsOfType<Recorder>().size(), 150u);
  // The remaining recorders are the only live components, as neither the holder nor the last root
  // was given one and transforms do not count.
  EXPECT_EQ(Lifecycle::LiveCount(), 150u);

  // The rest of the children go with their holder.
  DestroyImmediate(holder);
  EXPECT_EQ(Lifecycle::LiveCount(), 0u);
  EXPECT_EQ(Object::LiveCount(), 2u);  // the last root and its transform
}
