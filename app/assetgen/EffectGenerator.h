#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace assetgen {

// The game's effects as template documents (assets/templates/Fx_*.json): the muzzle blast (flash,
// sparks, smoke), the bullet impact (dust, sparks), the dust puff and the flying hat of a person
// who falls, the swirl of a person who appears and the confetti of a won level. Each is a pooled
// effect (ParticleObject) over particle systems; the confetti is a visual effect whose
// "OnManualSpawn" event bursts it.
class EffectGenerator {
 public:
  static const std::vector<std::string>& Names();
  static nlohmann::ordered_json Build(const std::string& name);
};

}  // namespace assetgen
