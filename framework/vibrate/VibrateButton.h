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

class VibrateUserData;

// Flips the vibration setting on each tap of the button on its object; the icon shows the setting
// (`_onSprite` tinted `_onColor`, or `_offSprite` tinted `_offColor`) and follows every change of it.
class VibrateButton : public engine::Component {
  HN_TYPE(VibrateButton, engine::Component)

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleClick();
  void HandleVibrationChanged(bool isOn);

  engine::AssetRef<engine::Sprite> _onSprite;
  engine::AssetRef<engine::Sprite> _offSprite;
  engine::Color _onColor{1, 1, 1, 1};
  engine::Color _offColor{1, 1, 1, 0.5f};
  engine::Ref<engine::Image> _icon;
  VibrateUserData* _vibrateUserData = nullptr;  // owned by the user data manager
  engine::Ref<engine::Button> _button;
  engine::EventSubscription _clicked;
  engine::EventSubscription _vibrationChanged;
};

}  // namespace framework
