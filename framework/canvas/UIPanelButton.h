#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventSubscription.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

namespace framework {

// Shows (or, with `_show` off, hides) a panel when the button on its element is tapped: the gear's
// settings button opens the settings panel, its close button hides it.
class UIPanelButton : public engine::Component {
  HN_TYPE(UIPanelButton, engine::Component)

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleClick();

  engine::Ref<engine::SceneObject> _panel;
  bool _show = true;
  engine::Ref<engine::Button> _button;
  engine::EventSubscription _clicked;
};

}  // namespace framework
