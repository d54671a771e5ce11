/*
 * Turns a template or a template name into a playing effect. A name is first resolved against
 * `_templates`; the pool dictionary then supplies a placed copy, and Start clears it and sets it
 * playing at the wanted ratio. The dictionary is reached through Dictionary(), which creates it if
 * initialisation has not.
 */
#include "framework/particle/ParticleManager.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

namespace framework {

void ParticleManager::Fields(engine::FieldVisitor& v) {
  MonoSingleton<ParticleManager>::Fields(v);
  v("_templates", _templates);
}

void ParticleManager::InitCore() { _dictionary = ObjectPoolDictionary::Create("ParticleManager", nullptr); }

ObjectPoolDictionary* ParticleManager::Dictionary() {
  if (!_dictionary) Init();
  // Second chance for when Init() leaves the reference empty; callers use the result without a
  // null check.
  if (!_dictionary) _dictionary = ObjectPoolDictionary::Create("ParticleManager", nullptr);
  return _dictionary.Get();
}

void ParticleManager::Preload(ParticleObject* particle, int preload) {
  if (!particle) return;
  // Does nothing for a template that already has a pool: after a first Spawn, which makes one
  // copy, a Preload of 10 adds none.
  Dictionary()->GetOrCreate(particle, preload);
}

ParticleObject* ParticleManager::Start(ParticleObject* effect, float scaleRatio) {
  // The dictionary gives null when the template's pool is of another component type.
  if (!effect) return nullptr;
  // Must come before Init: afterwards it would clear the effect just started and end its watch, so
  // the effect would not return to its pool by itself.
  effect->ResetAll();
  effect->Init(scaleRatio);
  return effect;
}

ParticleObject* ParticleManager::Spawn(ParticleObject* particle, engine::Vector3 position, engine::Quaternion rotation,
                                       float scaleRatio) {
  if (!particle) return nullptr;
  return Start(Dictionary()->Spawn(particle, position, rotation), scaleRatio);
}

ParticleObject* ParticleManager::Spawn(ParticleObject* particle, engine::Vector3 position, engine::Quaternion rotation,
                                       engine::Transform* parent, float scaleRatio) {
  if (!particle) return nullptr;
  return Start(Dictionary()->Spawn(particle, position, rotation, parent), scaleRatio);
}

ParticleObject* ParticleManager::FindTemplate(std::string_view particleName) const {
  // A linear search in list order; references that no longer resolve are skipped.
  for (const auto& ref : _templates)
    if (ParticleObject* t = ref.Get(); t && t->GetSceneObject().GetName() == particleName) return t;
  return nullptr;
}

ParticleObject* ParticleManager::Spawn(std::string_view particleName, engine::Vector3 position,
                                       engine::Quaternion rotation, float scaleRatio) {
  ParticleObject* t = FindTemplate(particleName);
  return t ? Spawn(t, position, rotation, scaleRatio) : nullptr;
}

ParticleObject* ParticleManager::Spawn(std::string_view particleName, engine::Vector3 position,
                                       engine::Quaternion rotation, engine::Transform* parent, float scaleRatio) {
  ParticleObject* t = FindTemplate(particleName);
  return t ? Spawn(t, position, rotation, parent, scaleRatio) : nullptr;
}

}  // namespace framework
