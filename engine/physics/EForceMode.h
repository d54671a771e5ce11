#pragma once

namespace engine {

// How a force or torque given to a rigid body is applied. The values are the ones scene files store.
enum class EForceMode {
  Force = 0,           // continuous, in newtons: scaled by the step length and divided by the mass
  Impulse = 1,         // instant, in newton-seconds: divided by the mass
  VelocityChange = 2,  // instant change of velocity, mass ignored
  Acceleration = 5,    // continuous acceleration, mass ignored
};

}  // namespace engine
