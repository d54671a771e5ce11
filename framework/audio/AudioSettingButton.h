#pragma once
#include <string>

#include "engine/core/AssetRef.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/EventSubscription.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace framework {

class AudioUserData;

// The base of the icon buttons over the audio settings: the button on the same object flips a
// setting on each tap, and the icon shows it (`_onSprite` tinted `_onColor` while on, `_offSprite`
// tinted `_offColor` while off), following every change of it, wherever it was made.
class AudioSettingButton : public engine::Component {
  HN_TYPE(AudioSettingButton, engine::Component)

  // Redraws the icon.
  void HandleChanged(bool isOn);
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  // The setting shown; what a tap does; the subscription to the setting's changes, held while
  // enabled.
  virtual bool Shown() const = 0;
  virtual void Flip() = 0;
  virtual void AlignOnEnable() {}
  virtual engine::EventSubscription Listen() = 0;

  AudioUserData* _audioUserData = nullptr;  // owned by the user data manager

 private:
  void HandleClick() { Flip(); }

  engine::AssetRef<engine::Sprite> _onSprite;
  engine::AssetRef<engine::Sprite> _offSprite;
  engine::Color _onColor{1, 1, 1, 1};
  engine::Color _offColor{1, 1, 1, 0.5f};
  engine::Ref<engine::Image> _icon;
  engine::Ref<engine::Button> _button;
  engine::EventSubscription _clicked;
  engine::EventSubscription _settingChanged;
};

}  // namespace framework
