/*
 * Declares a button component whose click handler is connected only while it is enabled.
 */
#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventSubscription.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Button;
}

namespace framework {

// Starts the tutorial (Begin(true)) on a tap.
class LevelTutorialButton : public engine::Component {
  HN_TYPE(LevelTutorialButton, engine::Component)

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnTap();

  engine::Ref<engine::Button> _button;
  // Taken in OnEnable when there is a button; resetting it in OnDisable stops the calls to OnTap.
  engine::EventSubscription _clicked;
};

}  // namespace framework
