#pragma once
#include "engine/core/Component.h"

namespace engine {

// Clips every graphic below it to its rectangle (on the screen's axes), for drawing and for
// touches alike: a scroll view's viewport holds one.
class RectMask : public Component {
  HN_TYPE(RectMask, Component)

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
