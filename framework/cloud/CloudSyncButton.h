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

// The player's sync button: on a click it starts CloudSyncManager::ManualSync, but only while a
// sync is possible (signed in and no sync under way). Each frame its icon shows whether it is:
// `_onSprite` tinted `_onColor`, or `_offSprite` tinted `_offColor`.
class CloudSyncButton : public engine::Component {
  HN_TYPE(CloudSyncButton, engine::Component)

  // Syncing was possible at the last frame.
  bool IsOn() const { return _isOn; }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  void OnClick();
  void Refresh();

  engine::AssetRef<engine::Sprite> _onSprite;
  engine::AssetRef<engine::Sprite> _offSprite;
  engine::Color _onColor = engine::Color::White();
  engine::Color _offColor{1.0f, 1.0f, 1.0f, 0.5f};
  engine::Ref<engine::Image> _icon;
  engine::Ref<engine::Button> _button;
  bool _isOn = false;
  engine::EventSubscription _clicked;
};

}  // namespace framework
