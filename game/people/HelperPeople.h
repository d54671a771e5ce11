#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "framework/level/ELevelState.h"
#include "framework/particle/ParticleObject.h"

namespace game {

// What both kinds of people share: the level state they react to, their effects and sounds.
class HelperPeople {
 public:
  // The level manager's state (the level manager is made when there is none yet).
  static framework::ELevelState LevelState();
  // Spawns each effect at `position` through the particle manager, unturned, at size ratio 1.
  static void PlayEffects(const std::vector<engine::Ref<framework::ParticleObject>>& effects, engine::Vector3 position);
  // Plays the clip, when set, through the audio manager at volume 1 without a fade.
  static void PlaySound(const engine::AssetRef<engine::AudioClip>& clip);
  // A rotation turning the +z axis towards `target` in the horizontal plane (no tilt); `fallback`
  // when the target is straight above or below.
  static engine::Quaternion LookFlat(engine::Vector3 from, engine::Vector3 target, engine::Quaternion fallback);
};

}  // namespace game
