#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Vector3.h"

namespace engine {

class FieldVisitor;

// Where live particles are kept: in the system's own space (they move with its object) or in the
// world (they stay where they were emitted).
enum class EParticleSimulationSpace { Local = 0, World = 1 };
HN_ENUM_NAMES(EParticleSimulationSpace, Local, World)

// Which scale a system's particles, shape and speeds follow: the object's world scale or its own
// local scale only.
enum class EParticleScalingMode { Hierarchy = 0, Local = 1 };
HN_ENUM_NAMES(EParticleScalingMode, Hierarchy, Local)

enum class EParticleShapeType { Point = 0, Sphere = 1, Hemisphere = 2, Cone = 3, Box = 4, Circle = 5 };
HN_ENUM_NAMES(EParticleShapeType, Point, Sphere, Hemisphere, Cone, Box, Circle)

// Billboards facing the camera, or stretched along their velocity.
enum class EParticleRenderMode { Billboard = 0, Stretch = 1 };
HN_ENUM_NAMES(EParticleRenderMode, Billboard, Stretch)

enum class EParticleBlendMode { Alpha = 0, Additive = 1 };
HN_ENUM_NAMES(EParticleBlendMode, Alpha, Additive)

enum class EParticleStopBehavior { StopEmitting = 0, StopEmittingAndClear = 1 };

// A value that is either a constant (min == max) or drawn uniformly between two values.
struct ParticleMinMax {
  float min = 0.0f;
  float max = 0.0f;

  ParticleMinMax() = default;
  ParticleMinMax(float constant) : min(constant), max(constant) {}  // NOLINT(google-explicit-constructor)
  ParticleMinMax(float a, float b) : min(a), max(b) {}
  bool IsConstant() const { return min == max; }
  float Evaluate(float t01) const { return min + (max - min) * t01; }
  ParticleMinMax& operator*=(float k) {
    min *= k;
    max *= k;
    return *this;
  }
  void Fields(FieldVisitor& v);
};

// A colour, or one drawn between two colours.
struct ParticleMinMaxColor {
  Color min = Color::White();
  Color max = Color::White();

  ParticleMinMaxColor() = default;
  ParticleMinMaxColor(Color constant) : min(constant), max(constant) {}  // NOLINT(google-explicit-constructor)
  ParticleMinMaxColor(Color a, Color b) : min(a), max(b) {}
  Color Evaluate(float t01) const { return Color::Lerp(min, max, t01); }
  void Fields(FieldVisitor& v);
};

struct ParticleGradientKey {
  float time = 0.0f;  // 0..1 over the particle's life
  Color color = Color::White();
  void Fields(FieldVisitor& v);
};

// Colour over a particle's life: keys in time order, linear between them, the end keys held
// before the first and after the last. No keys reads as white.
struct ParticleGradient {
  std::vector<ParticleGradientKey> keys;
  Color Evaluate(float t) const;
  void Fields(FieldVisitor& v);
};

struct ParticleCurveKey {
  float time = 0.0f;  // 0..1 over the particle's life
  float value = 1.0f;
  void Fields(FieldVisitor& v);
};

// A number over a particle's life, linear between keys, times a multiplier. No keys reads as the
// multiplier alone.
struct ParticleCurve {
  std::vector<ParticleCurveKey> keys;
  float multiplier = 1.0f;
  float Evaluate(float t) const;
  void Fields(FieldVisitor& v);
};

// `count` particles at `time` seconds into the system's cycle, repeated `cycles` times every
// `interval` seconds.
struct ParticleBurst {
  float time = 0.0f;
  int count = 10;
  int cycles = 1;
  float interval = 0.01f;
  void Fields(FieldVisitor& v);
};

struct ParticleMainModule {
  float duration = 5.0f;
  bool looping = true;
  ParticleMinMax startDelay = 0.0f;
  ParticleMinMax startLifetime = 5.0f;
  ParticleMinMax startSpeed = 5.0f;
  ParticleMinMax startSize = 1.0f;
  ParticleMinMax startRotation = 0.0f;  // degrees
  ParticleMinMaxColor startColor;
  ParticleMinMax gravityModifier = 0.0f;
  EParticleSimulationSpace simulationSpace = EParticleSimulationSpace::Local;
  EParticleScalingMode scalingMode = EParticleScalingMode::Local;
  float simulationSpeed = 1.0f;
  bool playOnCreate = true;
  int maxParticles = 1000;
  // With autoRandomSeed off every play draws the same numbers from randomSeed.
  bool autoRandomSeed = true;
  std::uint32_t randomSeed = 0;
  void Fields(FieldVisitor& v);
};

struct ParticleEmissionModule {
  bool enabled = true;
  ParticleMinMax rateOverTime = 10.0f;  // particles per second
  std::vector<ParticleBurst> bursts;
  void Fields(FieldVisitor& v);
};

struct ParticleShapeModule {
  bool enabled = true;
  EParticleShapeType shapeType = EParticleShapeType::Cone;
  float radius = 1.0f;
  float angle = 25.0f;  // the cone's half angle, degrees
  // 1 emits from the whole volume (or area), 0 from its surface (or edge) only.
  float radiusThickness = 1.0f;
  Vector3 position;  // offset of the shape in the system's space
  Vector3 scale = Vector3::One();
  // 0: along the shape's own direction; 1: in a random direction.
  float randomizeDirection = 0.0f;
  void Fields(FieldVisitor& v);
};

// Velocity added to each particle's own over its life, in the system's space or the world's, and
// a speed factor over life.
struct ParticleVelocityModule {
  bool enabled = false;
  Vector3 linear;
  EParticleSimulationSpace space = EParticleSimulationSpace::Local;
  ParticleCurve speedModifier;
  void Fields(FieldVisitor& v);
};

// Drag slows particles in proportion to their speed; a limit above 0 pulls faster particles back
// towards it, by `dampen` of the excess per 1/30 s.
struct ParticleLimitVelocityModule {
  bool enabled = false;
  float limit = 0.0f;
  float dampen = 0.2f;
  float drag = 0.0f;
  void Fields(FieldVisitor& v);
};

// A constant acceleration.
struct ParticleForceModule {
  bool enabled = false;
  Vector3 force;
  EParticleSimulationSpace space = EParticleSimulationSpace::World;
  void Fields(FieldVisitor& v);
};

struct ParticleColorModule {
  bool enabled = false;
  ParticleGradient color;
  void Fields(FieldVisitor& v);
};

struct ParticleSizeModule {
  bool enabled = false;
  ParticleCurve size;
  void Fields(FieldVisitor& v);
};

struct ParticleRotationModule {
  bool enabled = false;
  ParticleMinMax angularVelocity = 45.0f;  // degrees per second
  void Fields(FieldVisitor& v);
};

struct ParticleRendererModule {
  EParticleRenderMode renderMode = EParticleRenderMode::Billboard;
  EParticleBlendMode blendMode = EParticleBlendMode::Alpha;
  float lengthScale = 2.0f;    // stretch: length in sizes
  float velocityScale = 0.0f;  // stretch: extra length per unit of speed
  // 0: the round soft dot; 1: a hard-edged disc; 2: a streak (for sparks).
  int texture = 0;
  void Fields(FieldVisitor& v);
};

// One live particle. Positions and velocities are in the system's space (local or world).
struct Particle {
  Vector3 position;
  Vector3 velocity;
  float startLifetime = 1.0f;
  float remainingLifetime = 1.0f;
  float startSize = 1.0f;
  float rotation = 0.0f;         // degrees
  float angularVelocity = 0.0f;  // degrees per second
  Color startColor = Color::White();
  std::uint32_t randomSeed = 0;
};

}  // namespace engine
