#pragma once
#include <memory>

#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/EventSubscription.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class Button;
}  // namespace engine

namespace framework {

// Plays its clip through the audio manager on every tap of the button on its object (muted like
// every sound while sound is off).
class AudioPlaySoundButton : public engine::Component {
  HN_TYPE(AudioPlaySoundButton, engine::Component)

  void SetClip(std::shared_ptr<engine::AudioClip> clip) {
    _clip = engine::AssetRef<engine::AudioClip>(std::string(), std::move(clip));
  }
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleClick();

  engine::AssetRef<engine::AudioClip> _clip;
  float _volumeScale = 1.0f;
  engine::Ref<engine::Button> _button;
  engine::EventSubscription _clicked;
};

}  // namespace framework
