#pragma once
#include "engine/core/Component.h"

namespace framework {

// Deactivates its own object when it is created on a tablet-sized screen.
class DisableOnTablet : public engine::Component {
  HN_TYPE(DisableOnTablet, engine::Component)

 protected:
  void OnCreate() override;
};

}  // namespace framework
