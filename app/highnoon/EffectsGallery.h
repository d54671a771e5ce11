#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class SceneObject;
class Text;
class Texture2D;
}  // namespace engine

namespace framework {
class ParticleObject;
}

namespace app {

// `highnoon --scene EffectsGallery` plays the game's effects in turn over the first arena, from the
// game's camera, each where the game shows it: the muzzle blast at the gun, the bullet impact on a
// person, the dust puff, flying hat and swirl on the arena floor, the confetti of a won level.
// `--scene EffectsGalleryStrips` plays each once, writes a strip of five frames of it to
// docs/images/effects/<effect>.png and quits.
class EffectsGallery : public engine::Component {
  HN_TYPE(EffectsGallery, engine::Component)

  // Seconds each effect has before the next one comes.
  static constexpr float PERIOD = 2.2f;

  // Registers the type and the two scene names.
  static void Register();

  bool _strips = false;

 protected:
  void OnCreate() override;
  void OnUpdate() override;

 private:
  void Show(int index);
  void StopConfetti();
  engine::Routine WriteStrips();
  void AddToStrip(engine::Texture2D& strip, int slot);

  std::vector<engine::Ref<framework::ParticleObject>> _templates;
  std::vector<std::string> _names;
  engine::Ref<engine::SceneObject> _confettiTemplate;
  std::vector<engine::Ref<engine::SceneObject>> _confetti;
  engine::Ref<engine::Text> _label;
  engine::Ref<engine::Text> _shadow;
  int _index = -1;
  float _time = 0.0f;
};

}  // namespace app
