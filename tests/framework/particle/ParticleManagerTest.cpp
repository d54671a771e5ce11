/*
 * Exercises pooled particle effects from spawn to return, driving a whole engine world frame by
 * frame instead of calling internals. Inactive templates go to the manager, which hands out live
 * copies from a pool per template; the tests then advance the player loop and look at the pool,
 * the copy's transform and its particle system. Because a copy is reused, several tests despawn
 * and spawn again to see what carries over from the earlier use. The remaining ones cover lookup
 * by name, the smooth stop and the timed spawner.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleEffectFile.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/VisualEffect.h"
#include "framework/particle/ParticleExtension.h"
#include "framework/particle/ParticleManager.h"
#include "framework/particle/ParticleObject.h"
#include "framework/particle/ParticleSpawner.h"
#include "framework/particle/ParticleTypes.h"

using namespace engine;
using framework::ParticleManager;
using framework::ParticleObject;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

class ParticleManagerTest : public ::testing::Test {
 protected:
  // Built together with the fixture, so a world already exists when SetUp registers the types and
  // creates the scene. gtest makes a new fixture for each test, so pools and templates do not pass
  // from one test to the next.
  World _world;

  void SetUp() override {
    engine::RegisterParticleTypes();
    framework::RegisterParticleTypes();
    SceneManager::CreateScene("Effects");
  }

  // A template effect (kept inactive, as templates are) of one burst whose particles live `life`
  // seconds, with a child system.
  static ParticleObject* Effect(const char* name, float life, Vector3 scale = Vector3::One()) {
    auto* o = SceneObject::Create(name);
    o->GetTransform().SetLocalScale(scale);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->Main().looping = false;
    ps->Main().duration = 0.1f;
    ps->Main().startLifetime = life;
    ps->Main().gravityModifier = 1.0f;
    ps->Emission().rateOverTime = 0.0f;
    // Six particles from this system at time 0 and two from the child below. The tests expect 6
    // from ParticleCount on the parent, so the child's two are not part of that number.
    ps->Emission().bursts = {{0.0f, 6, 1, 0.0f}};
    auto* child = SceneObject::Create("Child", &o->GetTransform())->AddComponent<ParticleSystem>();
    child->Main().looping = false;
    child->Main().duration = 0.1f;
    child->Main().startLifetime = life;
    child->Emission().rateOverTime = 0.0f;
    child->Emission().bursts = {{0.0f, 2, 1, 0.0f}};
    auto* effect = o->AddComponent<ParticleObject>();
    o->SetActive(false);
    return effect;
  }
  static ParticleManager& Manager() { return *ParticleManager::Instance(); }
  // Time moves in steps of 1/60 s, so a limit checked after this call needs a little slack for
  // frame rounding.
  static void Seconds(float s) { PlayerLoop::StepSeconds(s, FRAME); }
};

TEST_F(ParticleManagerTest, TheWatchGivesTheEffectBackAtTheFirstCheckAfterItDied) {
  struct Case {
    float life;
    float back;  // seconds after the spawn
  };
  // Both lives end between two whole seconds, and the return is expected at the next whole one:
  // 0.3 s gives 1.0 and 1.5 s gives 2.0.
  for (Case c : {Case{0.3f, 1.0f}, Case{1.5f, 2.0f}}) {
    SCOPED_TRACE(c.life);
    ParticleObject* templ = Effect("Puff", c.life);
    ParticleObject* fx = Manager().Spawn(templ, {0, 1, 0}, Quaternion::Identity());
    ASSERT_NE(fx, nullptr);
    auto* pool = Manager().GetDictionary()->FindByTemplate(templ);
    ASSERT_NE(pool, nullptr);
    // Looks 0.1 s before and then 0.1 s after the expected moment. For a life of 0.3 s that is
    // 0.9, when the effect is dead but still out, and 1.1, when it is back in the pool and
    // inactive.
    Seconds(c.back - 0.1f);
    EXPECT_TRUE(pool->CanDespawn(fx)) << "back too early";
    Seconds(0.2f);
    EXPECT_FALSE(pool->CanDespawn(fx));
    EXPECT_FALSE(fx->GetSceneObject().ActiveSelf());
  }
}

TEST_F(ParticleManagerTest, APooledEffectSpawnedAgainShowsNoneOfItsPreviousLife) {
  ParticleObject* templ = Effect("Smoke", 5.0f);
  ParticleObject* fx = Manager().Spawn(templ, {}, Quaternion::Identity());
  Seconds(0.2f);
  auto* ps = fx->GetSceneObject().GetComponent<ParticleSystem>();
  ASSERT_EQ(ps->ParticleCount(), 6);
  Manager().GetDictionary()->Despawn(fx);  // taken back early, particles still alive
  ParticleObject* again = Manager().Spawn(templ, {3, 0, 0}, Quaternion::Identity());
  // The same object has to come back, otherwise the zero count below would hold for a new copy
  // without proving anything about reuse.
  ASSERT_EQ(again, fx);
  EXPECT_EQ(ps->ParticleCount(), 0);
  Seconds(FRAME);
  EXPECT_EQ(ps->ParticleCount(), 6);  // only the new life's first burst
  // A leftover from the first life would have at most about 4.8 s remaining after its 0.2 s of
  // play, while a new particle has lost one frame of its 5 s, so 4.9 tells them apart.
  for (const Particle& p : ps->Particles()) EXPECT_GT(p.remainingLifetime, 4.9f);
}

TEST_F(ParticleManagerTest, SizeRatiosApplyRelativeToThePreviousOne) {
  ParticleObject* templ = Effect("Hit", 0.2f, {1, 2, 1});
  ParticleObject* fx = Manager().Spawn(templ, {}, Quaternion::Identity(), 2.0f);
  auto* ps = fx->GetSceneObject().GetComponent<ParticleSystem>();
  EXPECT_EQ(fx->GetTransform().GetLocalScale(), Vector3(2, 4, 2));
  EXPECT_EQ(ps->Main().scalingMode, EParticleScalingMode::Local);
  Manager().GetDictionary()->Despawn(fx);
  ASSERT_EQ(Manager().Spawn(templ, {}, Quaternion::Identity(), 0.5f), fx);
  // The scale still stood at (2, 4, 2) from ratio 2, so the step to 0.5 is a factor of 0.5 / 2 =
  // 0.25. Multiplying by 0.5 alone would give (1, 2, 1). Gravity goes from 1 to 2 to 0.5 in the
  // same way, and so does the child's scale.
  EXPECT_EQ(fx->GetTransform().GetLocalScale(), Vector3(0.5f, 1, 0.5f));
  EXPECT_FLOAT_EQ(ps->Main().gravityModifier.min, 0.5f);
  EXPECT_FLOAT_EQ(fx->GetCurrentScaleRatio(), 0.5f);
  Transform* child = fx->GetTransform().GetChild(0);
  EXPECT_EQ(child->GetLocalScale(), Vector3(0.5f, 0.5f, 0.5f));

  // A ratio of 0 or less would divide by zero: refused, the scale stays, later spawns are sound.
  Manager().GetDictionary()->Despawn(fx);
  LogCapture log;
  Manager().Spawn(templ, {}, Quaternion::Identity(), 0.0f);
  EXPECT_TRUE(log.Contains(ELogLevel::Warning, "size ratio 0 refused"));
  EXPECT_EQ(fx->GetTransform().GetLocalScale(), Vector3(0.5f, 1, 0.5f));
  Manager().GetDictionary()->Despawn(fx);
  // The refused 0 must not have been stored as the previous ratio: from 0.5 to 1 the factor is 2,
  // which brings (0.5, 1, 0.5) back to the template's (1, 2, 1).
  Manager().Spawn(templ, {}, Quaternion::Identity(), 1.0f);
  EXPECT_EQ(fx->GetTransform().GetLocalScale(), Vector3(1, 2, 1));
}

TEST_F(ParticleManagerTest, SpawningByNameFindsTheFirstTemplateOfThatExactName) {
  ParticleObject* a = Effect("Dust", 0.2f);
  ParticleObject* b = Effect("Dust", 0.2f);
  Manager().AddTemplate(a);
  Manager().AddTemplate(b);
  ParticleObject* fx = Manager().Spawn("Dust", {}, Quaternion::Identity());
  ASSERT_NE(fx, nullptr);
  EXPECT_NE(Manager().GetDictionary()->FindByTemplate(a), nullptr);
  EXPECT_EQ(Manager().GetDictionary()->FindByTemplate(b), nullptr);
  // Starts after the successful spawn, so it covers just the two misses: a name in the wrong case
  // and an unknown one both return null without logging.
  LogCapture log;
  EXPECT_EQ(Manager().Spawn("dust", {}, Quaternion::Identity()), nullptr);
  EXPECT_EQ(Manager().Spawn("Nothing", {}, Quaternion::Identity(), nullptr, 1.0f), nullptr);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(Manager().GetDictionary()->GetName(), "PoolDictionary_ParticleManager");
}

TEST_F(ParticleManagerTest, SmoothStopShortensLongLivesAndEndsEmission) {
  auto* ps = SceneObject::Create("Loop")->AddComponent<ParticleSystem>();
  ps->Main().startLifetime = {0.5f, 4.0f};
  ps->Emission().rateOverTime = 100.0f;
  Seconds(0.5f);
  // About 50 particles are emitted in half a second and the shortest life is 0.5 s, so 30 leaves
  // ample room.
  ASSERT_GT(ps->ParticleCount(), 30);
  framework::ParticleExtension::SmoothStop(*ps, 1.0f);
  EXPECT_FALSE(ps->IsEmitting());
  for (const Particle& p : ps->Particles()) EXPECT_LE(p.remainingLifetime, 1.0f);
  Seconds(1.05f);
  EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(ParticleManagerTest, ASpawnerPlacesOnItsTargetsAxesAndPlaysOnlyTheClipsItHas) {
  ParticleObject* first = Effect("First", 0.1f);
  ParticleObject* second = Effect("Second", 0.1f);
  auto* target = SceneObject::Create("Target");
  target->GetTransform().SetPosition({100, 50, 100});
  // Declared before the subscription so that it is destroyed after it; the callback keeps a
  // reference to this vector.
  std::vector<std::string> sounds;
  auto subscription = framework::ParticleSpawner::OnPlaySound.Subscribe(
      [&](const std::string& clip, float) { sounds.push_back(clip); });

  auto* o = SceneObject::Create("Spawner");
  // Inactive while its fields are filled in, because activation is what starts it playing, as the
  // check after SetActive(true) shows.
  o->SetActive(false);
  auto* spawner = o->AddComponent<framework::ParticleSpawner>();
  spawner->_templates = {first, second};
  // One clip for two templates, so the second has no sound of its own; every sound heard must
  // still be "Pop".
  spawner->_clips = {"Pop"};
  spawner->_targetTransform = &target->GetTransform();
  spawner->_relativeX = false;
  spawner->_relativeZ = false;
  spawner->_minPosition = {1, 2, 3};
  spawner->_maxPosition = {1, 2, 3};
  spawner->_minInterval = spawner->_maxInterval = 0.1f;
  Random::InitState(7);
  o->SetActive(true);
  EXPECT_TRUE(spawner->IsPlaying());
  Seconds(2.0f);
  auto* firstPool = Manager().GetDictionary()->FindByTemplate(first);
  auto* secondPool = Manager().GetDictionary()->FindByTemplate(second);
  ASSERT_NE(firstPool, nullptr);
  ASSERT_NE(secondPool, nullptr);
  int spawned = 0;
  for (Transform* holder : {firstPool->GetHolder(), secondPool->GetHolder()})
    for (int i = 0; i < holder->ChildCount(); ++i) {
      Transform* fx = holder->GetChild(i);
      // Inactive children are effects already taken back; the position is checked on those still
      // in play.
      if (!fx->GetSceneObject().ActiveSelf()) continue;
      ++spawned;
      // X and Z are not relative, so they are the plain offsets 1 and 3, while Y adds the target's
      // height: 50 + 2 = 52.
      EXPECT_EQ(fx->GetPosition(), Vector3(1, 52, 3));
    }
  EXPECT_GT(spawned, 0);
  int total = static_cast<int>(sounds.size());
  EXPECT_GT(total, 0);
  for (const std::string& s : sounds) EXPECT_EQ(s, "Pop");
  spawner->Stop();
  sounds.clear();
  // Five intervals of 0.1 s, enough for a spawner that had not stopped to be heard again.
  Seconds(0.5f);
  EXPECT_TRUE(sounds.empty());
}

}  // namespace
