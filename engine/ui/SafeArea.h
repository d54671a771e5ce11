#pragma once
#include "engine/core/Component.h"

namespace engine {

// Fits its rectangle to the part of its canvas that the screen's unsafe borders leave
// (UiSystem::SetSafeAreaInsets): put the screens' panels under one so that nothing lands under a
// notch or a rounded corner.
class SafeArea : public Component {
  HN_TYPE(SafeArea, Component)

 protected:
  void OnEnable() override;
  void OnLateUpdate() override;

 private:
  void Apply();
};

}  // namespace engine
