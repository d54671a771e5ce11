/*
 * Resizes particle systems in place, either through their transforms or through their module
 * values. Both ways treat the given system first and then, if children are included, its
 * neighbours on the same object and the systems below. Nothing remembers the original size, so
 * calls compound: 2 twice gives 4, and 0.5 undoes a 2.
 */
#include "framework/particle/ParticleScaler.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"

namespace framework {

namespace {

// Every particle system below `root`'s object (not its own), depth first.
template <typename F>
void ForEachBelow(engine::ParticleSystem& root, F&& f) {
  // The lambda takes itself as a parameter because it has no name to call itself by.
  auto walk = [&](auto& self, const engine::SceneObject& o) -> void {
    for (const auto& child : o.Children()) {
      for (const auto& c : child->Components())
        if (auto* ps = dynamic_cast<engine::ParticleSystem*>(c.get())) f(*ps);
      self(self, *child);
    }
  };
  // Starts with the children of the root object, which leaves the root's own components out.
  walk(walk, root.GetSceneObject());
}

// The other particle systems on the root's own object (they share its transform).
template <typename F>
void ForEachBeside(engine::ParticleSystem& root, F&& f) {
  for (const auto& c : root.GetSceneObject().Components())
    if (auto* ps = dynamic_cast<engine::ParticleSystem*>(c.get()); ps && ps != &root) f(*ps);
}

// The gravity modifier is scaled separately, as it is a module value and not part of the
// transform.
void ByTransform(engine::ParticleSystem& ps, float scale) {
  ps.Main().scalingMode = engine::EParticleScalingMode::Local;
  engine::Transform& t = ps.GetTransform();
  t.SetLocalScale(t.GetLocalScale() * scale);
  ps.Main().gravityModifier *= scale;
}

void ByValues(engine::ParticleSystem& ps, float scale, ParticleScalerOption option) {
  auto& main = ps.Main();
  main.startSize *= scale;
  main.gravityModifier *= scale;
  main.startSpeed *= scale;
  // Modules that `option` leaves out keep their values, so by default only the three start values
  // above change.
  if (option.Shape) {
    ps.Shape().radius *= scale;
    ps.Shape().scale = ps.Shape().scale * scale;
  }
  if (option.Velocity) ps.VelocityOverLifetime().linear = ps.VelocityOverLifetime().linear * scale;
  if (option.ClampVelocity) ps.LimitVelocityOverLifetime().limit *= scale;
  if (option.Force) ps.ForceOverLifetime().force = ps.ForceOverLifetime().force * scale;
}

}  // namespace

void ParticleScaler::ScaleByTransform(engine::ParticleSystem& particleSystem, float scale, bool includeChildren) {
  ByTransform(particleSystem, scale);
  if (!includeChildren) return;
  // The shared transform has already been scaled by the call above. Going through ByTransform
  // again would apply the factor twice, 4 instead of 2, so only the mode and gravity are set.
  ForEachBeside(particleSystem, [scale](engine::ParticleSystem& ps) {
    ps.Main().scalingMode = engine::EParticleScalingMode::Local;
    ps.Main().gravityModifier *= scale;
  });
  ForEachBelow(particleSystem, [scale](engine::ParticleSystem& ps) { ByTransform(ps, scale); });
}

void ParticleScaler::Scale(engine::ParticleSystem& particleSystem, float scale, bool includeChildren,
                           ParticleScalerOption option) {
  ByValues(particleSystem, scale, option);
  if (!includeChildren) return;
  ForEachBeside(particleSystem, [&](engine::ParticleSystem& ps) { ByValues(ps, scale, option); });
  ForEachBelow(particleSystem, [&](engine::ParticleSystem& ps) {
    ByValues(ps, scale, option);
    // Offsets grow with the effect to keep its layout: at factor 3, a child one unit away moves to
    // three. The given system's own position is left alone.
    ps.GetTransform().SetLocalPosition(ps.GetTransform().GetLocalPosition() * scale);
  });
}

}  // namespace framework
