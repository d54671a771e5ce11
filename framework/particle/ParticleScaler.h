#pragma once
#include "framework/particle/ParticleScalerOption.h"

namespace engine {
class ParticleSystem;
}

namespace framework {

// Resizing particle systems.
class ParticleScaler {
 public:
  // Through the transform: the scaling mode becomes local, the local scale and the gravity
  // modifier are multiplied by `scale`; with `includeChildren` also for every system below.
  static void ScaleByTransform(engine::ParticleSystem& particleSystem, float scale, bool includeChildren);
  // Through the values: start size, gravity modifier and start speed (and the modules `option`
  // selects) multiplied by `scale`; with `includeChildren` also every system below, whose local
  // positions are multiplied too.
  static void Scale(engine::ParticleSystem& particleSystem, float scale, bool includeChildren,
                    ParticleScalerOption option);
};

}  // namespace framework
