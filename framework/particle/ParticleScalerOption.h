#pragma once

namespace framework {

// Which further modules ParticleScaler::Scale scales besides the start values.
struct ParticleScalerOption {
  bool Shape = false;          // the shape's radius and scale
  bool Velocity = false;       // velocity over lifetime
  bool ClampVelocity = false;  // the speed limit over lifetime
  bool Force = false;          // force over lifetime

  ParticleScalerOption() = default;
  ParticleScalerOption(bool shape, bool velocity, bool clampVelocity, bool force)
      : Shape(shape), Velocity(velocity), ClampVelocity(clampVelocity), Force(force) {}
};

}  // namespace framework
