/*
 * Short forms for resizing a particle system through ParticleScaler, and a soft stop that caps the
 * remaining lifetimes.
 */
#include "framework/particle/ParticleExtension.h"

#include <vector>

#include "engine/particles/ParticleSystem.h"
#include "framework/particle/ParticleScaler.h"

namespace framework {

void ParticleExtension::Scale(engine::ParticleSystem& particleSystem, float scale, bool includeChildren) {
  ParticleScaler::Scale(particleSystem, scale, includeChildren, ParticleScalerOption());
}

void ParticleExtension::ScaleByTransform(engine::ParticleSystem& particleSystem, float scale, bool includeChildren) {
  ParticleScaler::ScaleByTransform(particleSystem, scale, includeChildren);
}

void ParticleExtension::SmoothStop(engine::ParticleSystem& particleSystem, float duration) {
  if (particleSystem.ParticleCount() > 0) {
    // Kept between calls: reading the particles out allocates once.
    static auto* buffer = new std::vector<engine::Particle>();
    // One buffer serves all calls, so two calls must not run at the same time.
    buffer->resize(static_cast<std::size_t>(particleSystem.ParticleCount()));
    int n = particleSystem.GetParticles(*buffer);
    for (int i = 0; i < n; ++i) {
      engine::Particle& p = (*buffer)[static_cast<std::size_t>(i)];
      // With a duration of 1, a particle with 3 seconds left is cut to 1 and one with 0.4 left
      // keeps its 0.4.
      if (p.remainingLifetime > duration) p.remainingLifetime = duration;
    }
    // Writes back just the `n` particles that were read, as the buffer may be longer.
    particleSystem.SetParticles(std::span<const engine::Particle>(buffer->data(), static_cast<std::size_t>(n)));
  }
  particleSystem.Stop(false, engine::EParticleStopBehavior::StopEmitting);
}

}  // namespace framework
