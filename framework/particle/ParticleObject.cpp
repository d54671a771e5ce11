/*
 * Runs one pooled effect from spawn to return. OnCreate collects the particle systems on the
 * object itself, and those below are reached through the child flags of the calls. For each spawn
 * ResetAll comes first, then Init, which rescales, plays and arms the watch; OnUpdate then polls
 * until nothing is alive and despawns the object.
 */
#include "framework/particle/ParticleObject.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "framework/particle/ParticleScaler.h"

namespace framework {

namespace {
// Frame times summed up fall a hair short of the interval they make.
constexpr float CHECK_EPSILON = 1e-4f;
}  // namespace

void ParticleObject::Fields(engine::FieldVisitor& v) {
  ObjectPoolBehaviour::Fields(v);
  v("_checkInterval", _checkInterval);
}

void ParticleObject::OnCreate() {
  _particles.clear();
  for (engine::ParticleSystem* ps : GetSceneObject().GetComponents<engine::ParticleSystem>())
    _particles.emplace_back(ps);
  _localScale = GetTransform().GetLocalScale();
}

void ParticleObject::Init(float scaleRatio) {
  GetTransform().SetLocalScale(_localScale);
  // Written as a negation so that NaN is refused as well.
  if (!(scaleRatio > 0.0f)) {
    engine::Log::Warning("ParticleObject \"{}\": size ratio {} refused; the effect keeps its scale", GetName(),
                         scaleRatio);
  } else if (scaleRatio != _currentScaleRatio) {
    // The systems already carry the old ratio, so only the change is applied: from 2 to 1 the
    // factor is 0.5.
    float factor = scaleRatio / _currentScaleRatio;
    _currentScaleRatio = scaleRatio;
    for (const auto& ref : _particles)
      if (engine::ParticleSystem* ps = ref.Get()) ParticleScaler::ScaleByTransform(*ps, factor, true);
  }
  for (const auto& ref : _particles)
    if (engine::ParticleSystem* ps = ref.Get()) ps->Play(true);
  // Keeps the rescaled value for the next restore. With one system, scale 1 and ratio 2 store 2; a
  // later ratio of 3 restores 2 and multiplies by 1.5, giving 3.
  _localScale = GetTransform().GetLocalScale();
  _watching = true;
  _sinceCheck = 0.0f;
}

void ParticleObject::ResetAll() {
  for (const auto& ref : _particles)
    if (engine::ParticleSystem* ps = ref.Get()) ps->Clear(true);
  _watching = false;
  _sinceCheck = 0.0f;
}

bool ParticleObject::AnyAlive() const {
  for (const auto& ref : _particles)
    if (engine::ParticleSystem* ps = ref.Get(); ps && ps->IsAlive(true)) return true;
  return false;
}

void ParticleObject::OnUpdate() {
  if (!_watching) return;
  _sinceCheck += engine::Time::DeltaTime();
  // With an interval of 1, a sum of 0.99995 counts as due, while 0.9998 waits another frame.
  if (_checkInterval > 0.0f && _sinceCheck + CHECK_EPSILON < _checkInterval) return;
  _sinceCheck = 0.0f;
  if (AnyAlive()) return;
  // Cleared before the despawn so that one spawn is handed back only once.
  _watching = false;
  Despawn<ParticleObject>(this, 0.0f);
}

}  // namespace framework
