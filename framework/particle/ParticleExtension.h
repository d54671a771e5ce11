#pragma once

namespace engine {
class ParticleSystem;
}

namespace framework {

// Extension functions on particle systems.
class ParticleExtension {
 public:
  // ParticleScaler::Scale with no further modules.
  static void Scale(engine::ParticleSystem& particleSystem, float scale, bool includeChildren = true);
  static void ScaleByTransform(engine::ParticleSystem& particleSystem, float scale, bool includeChildren = true);
  // Shortens every live particle with more than `duration` seconds left to exactly `duration`,
  // then stops the system's emission: what is alive fades out by its own colour and size over life.
  static void SmoothStop(engine::ParticleSystem& particleSystem, float duration = 1.0f);
};

}  // namespace framework
