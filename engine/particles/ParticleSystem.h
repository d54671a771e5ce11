#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Matrix4x4.h"
#include "engine/particles/ParticleTypes.h"
#include "engine/render/Renderer.h"

namespace engine {

class Material;

// A particle system simulated on the CPU with a generator of its own: modules for the start values
// (constant or random between two), emission over time and in bursts, the emitter shape, velocity,
// drag and forces over life, colour, size and rotation over life. Drawn as camera-facing or
// velocity-stretched billboards, alpha blended (sorted back to front) or additive, in one draw per
// system from vertices reused every frame.
//
// The systems of a world are stepped together after LateUpdate, each by the frame's game time times
// its simulation speed. Operations that take `withChildren` also reach every particle system on the
// objects below this one.
class ParticleSystem : public Renderer {
  HN_TYPE(ParticleSystem, Renderer)

  // No system keeps more live particles than this, so none emits more in one frame either.
  static constexpr int MAX_PARTICLES_LIMIT = 100000;
  // The highest emission rate (particles per second) and simulation speed a file may give; higher
  // values are clamped to these with a warning.
  static constexpr float MAX_EMISSION_RATE = 100000.0f;
  static constexpr float MAX_SIMULATION_SPEED = 100.0f;
  // World gravity the gravity modifier scales (metres per second squared).
  static constexpr float GRAVITY = -9.81f;

  ParticleSystem();
  ~ParticleSystem() override;

  ParticleMainModule& Main() { return _main; }
  ParticleEmissionModule& Emission() { return _emission; }
  ParticleShapeModule& Shape() { return _shape; }
  ParticleVelocityModule& VelocityOverLifetime() { return _velocityOverLifetime; }
  ParticleLimitVelocityModule& LimitVelocityOverLifetime() { return _limitVelocityOverLifetime; }
  ParticleForceModule& ForceOverLifetime() { return _forceOverLifetime; }
  ParticleColorModule& ColorOverLifetime() { return _colorOverLifetime; }
  ParticleSizeModule& SizeOverLifetime() { return _sizeOverLifetime; }
  ParticleRotationModule& RotationOverLifetime() { return _rotationOverLifetime; }
  ParticleRendererModule& RendererModule() { return _renderer; }
  const ParticleMainModule& Main() const { return _main; }

  // Starts (or restarts) the cycle from its beginning: the start delay, then emission and bursts
  // from time 0. Live particles stay. A paused system resumes where it was instead.
  void Play(bool withChildren = true);
  // Ends emission; live particles play out, or are removed with StopEmittingAndClear.
  void Stop(bool withChildren = true, EParticleStopBehavior behavior = EParticleStopBehavior::StopEmitting);
  // Removes every live particle.
  void Clear(bool withChildren = true);
  // Freezes the system where it is; Play resumes it.
  void Pause(bool withChildren = true);
  // Advances by `seconds` at once (from the start with `restart`, clearing first) and leaves the
  // system paused.
  void Simulate(float seconds, bool withChildren = true, bool restart = true);
  // Emits `count` particles now, playing or not.
  void Emit(int count);

  bool IsPlaying() const { return _playing && !_paused; }
  bool IsPaused() const { return _paused; }
  bool IsEmitting() const { return _playing && !_paused && _emitting; }
  // Not playing and no particle left.
  bool IsStopped() const { return !_playing && _particles.empty(); }
  // Emitting still, or with particles alive; with children, any system below counts too.
  bool IsAlive(bool withChildren = true) const;
  int ParticleCount() const { return static_cast<int>(_particles.size()); }
  // Seconds into the current cycle.
  float GetTime() const { return _time; }

  // The live particles: copies `out.size()` of them at most into `out` and returns how many.
  int GetParticles(std::span<Particle> out) const;
  // Replaces the live particles by the first `count` of `particles` (at most the maximum); a
  // particle whose remaining lifetime is 0 or less is dropped at the next step.
  void SetParticles(std::span<const Particle> particles);
  // The live particles in place, for readers that need no copy.
  std::span<const Particle> Particles() const { return _particles; }

  // Advances the simulation by `deltaTime` seconds of game time (the simulation speed applies).
  void Step(float deltaTime);
  // Builds the camera's billboards into the reused vertex and index buffers; what a draw uploads.
  void BuildVertices(const RenderView& view);
  std::span<const Vertex> Vertices() const { return {_vertices.data(), _vertexCount}; }
  std::span<const std::uint32_t> Indices() const { return {_indices.data(), _vertexCount / 4 * 6}; }

  Bounds GetBounds() const override { return _bounds; }
  bool HasGeometry() const override { return !_particles.empty(); }
  void CollectDraws(const RenderView& view, std::vector<RenderItem>& out) override;

  void Fields(FieldVisitor& v) override;
  // The names of the fields (modules) and of the keys inside each module a file may give.
  static const std::vector<std::string>& FieldKeys();
  static const std::vector<std::string>& ModuleKeys(const std::string& module);

  // The enabled particle systems of the current world.
  static const std::vector<ParticleSystem*>& All();
  // Steps every enabled system of the current world by `deltaTime`; the world's LateUpdate system.
  static void StepAll(float deltaTime);

  // The built-in materials: "Sprites/Default" over a soft dot, alpha blended or additive.
  static std::shared_ptr<Material> DefaultMaterial(EParticleBlendMode blend, int texture);

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  template <typename F>
  void ForEach(bool withChildren, F&& f);
  template <typename F>
  void ForEachConst(bool withChildren, F&& f) const;
  // Clamps what a file or a script set out of range, with a warning naming the object and value.
  void Validate();
  void Restart();
  void EmitOne(const Matrix4x4& emitter, Quaternion rotation, float scale);
  // Up to `count` particles, no more than the room left below the maximum.
  void EmitUpTo(int count, const Matrix4x4& emitter, Quaternion rotation, float scale);
  void UpdateBounds();
  // The emitter's placement and its uniform scale, by the scaling mode.
  Matrix4x4 EmitterMatrix(float& uniformScale) const;
  float NextFloat();

  ParticleMainModule _main;
  ParticleEmissionModule _emission;
  ParticleShapeModule _shape;
  ParticleVelocityModule _velocityOverLifetime;
  ParticleLimitVelocityModule _limitVelocityOverLifetime;
  ParticleForceModule _forceOverLifetime;
  ParticleColorModule _colorOverLifetime;
  ParticleSizeModule _sizeOverLifetime;
  ParticleRotationModule _rotationOverLifetime;
  ParticleRendererModule _renderer;

  std::vector<Particle> _particles;
  std::uint64_t _rng = 0;
  bool _playing = false;
  bool _paused = false;
  bool _emitting = false;
  bool _playedOnce = false;
  float _time = 0.0f;
  float _delayLeft = 0.0f;
  float _emitAccumulator = 0.0f;
  Bounds _bounds;

  // Reused every frame: the vertices and indices of the draw and the back-to-front order.
  std::vector<Vertex> _vertices;
  std::size_t _vertexCount = 0;
  std::vector<std::uint32_t> _indices;
  std::vector<std::uint32_t> _order;
  std::vector<std::uint32_t> _orderScratch;
  std::vector<std::uint32_t> _keys;
  std::vector<std::uint32_t> _keysScratch;
  RegistrySlot _systemSlot;
};

}  // namespace engine
