/*
 * Checks that a manual spawner sends its event to the visual effect beside it, first on the first
 * frame and then at its interval, until it is stopped. The effect turns the event into a burst of
 * 10 particles, so the living particles tell how many events arrived.
 */
#include <gtest/gtest.h>

#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleEffectFile.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/VisualEffect.h"
#include "framework/vfx/VFXManualSpawn.h"
#include "framework/vfx/VfxTypes.h"

using namespace engine;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

class VFXManualSpawnTest : public ::testing::Test {
 protected:
  World _world;
  void SetUp() override {
    engine::RegisterParticleTypes();
    framework::RegisterVfxTypes();
    SceneManager::CreateScene("Effects");
  }
  static void Seconds(float s) { PlayerLoop::StepSeconds(s, FRAME); }
};

TEST_F(VFXManualSpawnTest, AManualSpawnSendsItsEventToTheEffectAtItsInterval) {
  auto* o = SceneObject::Create("Confetti");
  o->SetActive(false);
  auto* effect = o->AddComponent<VisualEffect>();
  auto* ps = o->AddComponent<ParticleSystem>();
  // With no steady emission and a lifetime of 30 seconds, longer than the test runs, particles
  // come only from bursts and none die before they are counted.
  ps->Emission().rateOverTime = 0.0f;
  ps->Main().startLifetime = 30.0f;
  effect->Events() = {{"OnManualSpawn", {{EVisualEffectAction::Burst, "", 10, 0.0f, Color::White()}}}};
  auto* spawn = o->AddComponent<framework::VFXManualSpawn>();
  // Equal bounds leave no room for chance: the next burst is due after 0.5 seconds.
  spawn->_minInterval = spawn->_maxInterval = 0.5f;
  o->SetActive(true);
  PlayerLoop::Step(FRAME);
  EXPECT_EQ(effect->AliveParticleCount(), 10);
  Seconds(0.5f);
  EXPECT_EQ(effect->AliveParticleCount(), 20);
  spawn->Stop();
  EXPECT_FALSE(ps->IsEmitting());
  Seconds(1.0f);
  EXPECT_EQ(effect->AliveParticleCount(), 20);
}

}  // namespace
