#include "CoreFixture.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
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
  Time::SetFixedDeltaTime(0.02f);
  PlayerLoop::Step(0.02f);
  EXPECT_EQ(Calls(), (Strings{"A.OnStart", "A.OnPhysicsStep", "A.OnUpdate", "A.OnLateUpdate"}));
  Calls().clear();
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
  EXPECT_TRUE(Calls().empty());
  o->SetActive(true);
  EXPECT_EQ(Calls(), (Strings{"A.OnCreate"}));  // created once active, enabled only when enabled
  PlayerLoop::Step(0.01f);
  EXPECT_EQ(Calls().size(), 1u);
  r->SetEnabled(true);
  PlayerLoop::Step(0.01f);
  EXPECT_EQ(Calls(), (Strings{"A.OnCreate", "A.OnEnable", "A.OnStart", "A.OnPhysicsStep", "A.OnUpdate", "A.OnLateUpdate"}));
  Calls().clear();
  // A destroyed component that never became active gets no OnDestroy.
  auto* hidden = SceneObject::Create("H");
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
  EXPECT_EQ(Calls(), (Strings{"C.OnStart", "C.OnUpdate", "C.OnLateUpdate"}));
}

TEST_F(CoreTest, ExceptionInOneComponentDoesNotStopTheOthers) {
  struct Thrower : Component {
    void OnUpdate() override { throw std::runtime_error("boom"); }
  };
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
  EXPECT_TRUE(Approximately(c->GetTransform().GetPosition(), Vector3(1, 2, 3), 1e-4f));
  EXPECT_EQ(Calls(), (Strings{"C.OnDisable"}));
  EXPECT_EQ(p->GetTransform().Find("C"), &c->GetTransform());
  c->GetTransform().SetParent(nullptr, false);
  EXPECT_TRUE(c->ActiveInHierarchy());
  EXPECT_EQ(scene->RootCount(), 2u);
}
