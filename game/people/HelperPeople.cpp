/*
 * Stateless helpers that reach the level, particle and audio managers through their instances and
 * turn a missing manager into a quiet no-op or a neutral result, so callers need no checks of
 * their own.
 */
#include "game/people/HelperPeople.h"

#include "engine/core/Quaternion.h"
#include "framework/audio/AudioManager.h"
#include "framework/level/LevelManager.h"
#include "framework/particle/ParticleManager.h"

namespace game {

framework::ELevelState HelperPeople::LevelState() {
  framework::LevelManager* level = framework::LevelManager::Instance();
  // Without a manager the answer is None, which a caller waiting for Play treats as not playing.
  return level ? level->GetState() : framework::ELevelState::None;
}

void HelperPeople::PlayEffects(const std::vector<engine::Ref<framework::ParticleObject>>& effects,
                               engine::Vector3 position) {
  if (effects.empty()) return;
  framework::ParticleManager* manager = framework::ParticleManager::Instance();
  if (!manager) return;
  for (const auto& effect : effects)
    if (framework::ParticleObject* templ = effect.Get())
      manager->Spawn(templ, position, engine::Quaternion::Identity(), 1.0f);
}

void HelperPeople::PlaySound(const engine::AssetRef<engine::AudioClip>& clip) {
  if (!clip) return;
  if (framework::AudioManager* audio = framework::AudioManager::Instance())
    audio->PlaySound(clip.Shared(), 1.0f, false);
}

engine::Quaternion HelperPeople::LookFlat(engine::Vector3 from, engine::Vector3 target, engine::Quaternion fallback) {
  engine::Vector3 d = target - from;
  d.y = 0.0f;
  // The length is squared, so this catches horizontal offsets under 0.0001, which give no
  // direction to look in. A target 3 across, 5 up and 4 ahead becomes (3, 0, 4) and passes.
  if (d.SqrMagnitude() < 1e-8f) return fallback;
  return engine::Quaternion::LookRotation(d);
}

}  // namespace game
