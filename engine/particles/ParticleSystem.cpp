/*
 * Simulates particles on the CPU and turns them into quads for each view that draws them. The
 * world's Particles system calls StepAll, and Step ages and moves the living particles, emits new
 * ones and refreshes the bounds; CollectDraws later rebuilds the quads from the same particle
 * list. Play, Stop, Pause and Simulate mostly set the flags and clocks that Step reads. Emission
 * takes its random numbers from one running state, so a fixed seed gives the same particles for
 * the same steps. Validate brings settings into the ranges the stepping relies on, at creation and
 * after reading.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/EngineSystems.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/particles/FieldKeyCollector.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

// Made in a world by its first particle system: from then on the world's Particles system steps
// them all in one batch.
struct ParticleWorld {};

// Registers the step during static initialisation. A world without a ParticleWorld is passed over,
// so worlds that never had a particle system do no work here.
const bool PROVIDED = EngineSystems::Provide(ESystem::Particles, [](World& world) {
  if (world.Find<ParticleWorld>()) ParticleSystem::StepAll(Time::DeltaTime());
});

// Seeds of systems that draw their own: distinct per play.
std::uint32_t g_autoSeed = 0x9E3779B9u;

// Moves the state on by an odd constant and mixes the result, so a state of zero works like any
// other.
std::uint64_t SplitMix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A particle's own fixed random number in [0, 1] for one of its properties.
float Hash01(std::uint32_t seed, std::uint32_t salt) {
  // The same seed and salt give the same number each time, so a particle's random property needs
  // no storage. Another property should use another salt, or the two would vary together; gravity
  // uses 1.
  std::uint32_t h = seed ^ (salt * 0x9E3779B9u);
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  // Keeps the top 24 bits, as many as a float holds exactly, so both 0 and 1 can come out.
  return static_cast<float>(h >> 8) * (1.0f / 16777215.0f);
}

bool Finite(float f) { return std::isfinite(f); }

// Sortable key of a float: larger floats give larger keys.
std::uint32_t FloatKey(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  // Negative floats have all bits flipped and the others get the top bit set, so plain integer
  // order matches float order: -2 gives 0x3FFFFFFF, -1 gives 0x407FFFFF and 1 gives 0xBF800000.
  return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
}

// Draws a white square whose alpha carries the shape, so that a particle's colour alone tints it.
std::shared_ptr<Texture2D> MakeTexture(int kind) {
  constexpr int N = 64;
  auto tex = Texture2D::Create(N, N, ETextureFormat::RGBA32, true);
  tex->SetName(kind == 0 ? "ParticleSoftDot" : kind == 1 ? "ParticleDisc" : "ParticleStreak");
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      // Takes the pixel's centre into -1 to 1: x = 0 gives -0.984375 and x = 63 gives 0.984375, so
      // the picture is symmetric.
      float u = (static_cast<float>(x) + 0.5f) / N * 2.0f - 1.0f;
      float v = (static_cast<float>(y) + 0.5f) / N * 2.0f - 1.0f;
      float a = 0.0f;
      if (kind == 0) {
        float r = std::sqrt(u * u + v * v);
        float k = Mathf::Clamp01(1.0f - r);
        // A smooth step from edge to centre with no visible rim: halfway out k is 0.5 and so is
        // the alpha.
        a = k * k * (3.0f - 2.0f * k);
      } else if (kind == 1) {
        float r = std::sqrt(u * u + v * v);
        // Solid out to nine tenths of the radius, then a short fade to nothing at the rim, which
        // keeps the edge from looking jagged.
        a = Mathf::Clamp01((1.0f - r) * 10.0f);
      } else {
        // Along u the streak's length, bright at the head (u = 1) and fading to the tail.
        float across = Mathf::Clamp01(1.0f - std::fabs(v));
        float along = Mathf::Clamp01(1.0f - std::fabs(u));
        a = across * across * std::sqrt(along);
      }
      tex->SetPixel(x, y, Color(1, 1, 1, a));
    }
  // Clamping keeps the far edge from bleeding in where a quad's border is filtered.
  tex->SetWrapMode(ETextureWrapMode::Clamp);
  tex->SetFilterMode(EFilterMode::Trilinear);
  tex->Apply();
  return tex;
}

void Warn(const std::string& object, const char* what, float value, float clamped) {
  Log::Warning("ParticleSystem on \"{}\": {} {} is out of range; clamped to {}", object, what, value, clamped);
}

}  // namespace

ParticleSystem::ParticleSystem() {
  SetCastShadows(false);
  SetReceiveShadows(false);
}
ParticleSystem::~ParticleSystem() = default;

const std::vector<ParticleSystem*>& ParticleSystem::All() { return EnabledRegistry<ParticleSystem>::Get().Items(); }

// Goes by index and reads the size anew each time, so the loop holds up if the list grows during a
// step.
void ParticleSystem::StepAll(float deltaTime) {
  const auto& all = All();
  for (std::size_t i = 0; i < all.size(); ++i) all[i]->Step(deltaTime);
}

// Made on first use and shared by the systems without a material of their own, so a change to one
// shows on all of them.
std::shared_ptr<Material> ParticleSystem::DefaultMaterial(EParticleBlendMode blend, int texture) {
  texture = std::clamp(texture, 0, 2);
  static auto* materials = new std::array<std::shared_ptr<Material>, 6>();
  static auto* textures = new std::array<std::shared_ptr<Texture2D>, 3>();
  // Alpha materials take slots 0 to 2 and additive ones 3 to 5: additive with texture 2 is slot 5.
  // The textures are shared between both halves.
  auto& m = (*materials)[static_cast<std::size_t>(blend == EParticleBlendMode::Additive ? 3 + texture : texture)];
  if (!m) {
    auto& t = (*textures)[static_cast<std::size_t>(texture)];
    if (!t) t = MakeTexture(texture);
    m = Material::Create("Sprites/Default");
    m->SetName(blend == EParticleBlendMode::Additive ? "Particles/Additive" : "Particles/Alpha");
    m->SetMainTexture(t);
    if (blend == EParticleBlendMode::Additive) m->SetInt("_DstBlend", 1);
  }
  return m;
}

void ParticleSystem::OnCreate() {
  World::Current().Get<ParticleWorld>();
  Validate();
}

// Adds the system to the list StepAll goes through. Play runs at each enabling, not just the
// first, and leaves the children out because each of them starts by its own setting.
void ParticleSystem::OnEnable() {
  Renderer::OnEnable();
  World::Current().Get<ParticleWorld>();
  EnabledRegistry<ParticleSystem>::Get().Add(this, _systemSlot);
  if (_main.playOnCreate) Play(false);
}

// Leaving the list stops the stepping; the particles and the play state are kept.
void ParticleSystem::OnDisable() {
  Renderer::OnDisable();
  RemoveEnabled<ParticleSystem>(_systemSlot);
}

// Calls `f` on this system and then on those of the objects below, disabled ones included. Other
// systems on this same object are not visited. The walk holds iterators into the hierarchy, so `f`
// must not add or remove objects or components.
template <typename F>
void ParticleSystem::ForEach(bool withChildren, F&& f) {
  f(*this);
  if (!withChildren) return;
  // Depth first over the objects below, without a list of them.
  auto walk = [&](auto& self, const SceneObject& o) -> void {
    for (const auto& child : o.Children()) {
      for (const auto& c : child->Components())
        if (auto* ps = dynamic_cast<ParticleSystem*>(c.get())) f(*ps);
      self(self, *child);
    }
  };
  walk(walk, GetSceneObject());
}

// The cast only lets both versions share one walk; `f` is still handed a const system.
template <typename F>
void ParticleSystem::ForEachConst(bool withChildren, F&& f) const {
  const_cast<ParticleSystem*>(this)->ForEach(withChildren,
                                             [&](ParticleSystem& s) { f(static_cast<const ParticleSystem&>(s)); });
}

// Starts the clocks again but leaves living particles alone; callers that want none clear them
// first.
void ParticleSystem::Restart() {
  _playing = true;
  _paused = false;
  _emitting = true;
  _time = 0.0f;
  _emitAccumulator = 0.0f;
  // The shared seed moves on with each draw, so two systems started in the same frame differ. A
  // fixed seed makes each play repeat.
  std::uint32_t seed = _main.autoRandomSeed ? (g_autoSeed = g_autoSeed * 1664525u + 1013904223u) : _main.randomSeed;
  _rng = seed;
  // Must follow the seeding, since the delay takes the first number from the new sequence.
  _delayLeft = std::max(0.0f, _main.startDelay.Evaluate(NextFloat()));
}

// A system paused in mid-play carries on where it was. Any other starts its cycle anew, also one
// that is already playing, and its living particles stay.
void ParticleSystem::Play(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& s) {
    if (s._paused && s._playing) {
      s._paused = false;
      return;
    }
    s.Restart();
  });
}

// Without the clear, particles already out live to their end, because Step keeps running while
// there are some.
void ParticleSystem::Stop(bool withChildren, EParticleStopBehavior behavior) {
  ForEach(withChildren, [behavior](ParticleSystem& s) {
    s._playing = false;
    s._paused = false;
    s._emitting = false;
    if (behavior == EParticleStopBehavior::StopEmittingAndClear) s._particles.clear();
  });
}

// Leaves the play state alone, so a playing system goes on emitting.
void ParticleSystem::Clear(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& s) {
    s._particles.clear();
    s._vertexCount = 0;
  });
}

// Also freezes the leftover particles of a stopped system, since Step looks at this flag first.
// Play then restarts that system rather than resuming it.
void ParticleSystem::Pause(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& s) { s._paused = true; });
}

// Advances in steps of a sixtieth, the last one shorter, and leaves the system paused at that
// moment; Play resumes from there. With `restart` false a system already playing goes on from its
// present state.
void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart) {
  constexpr float STEP = 1.0f / 60.0f;
  ForEach(withChildren, [&](ParticleSystem& s) {
    if (restart) {
      s._particles.clear();
      s.Restart();
    } else if (!s._playing) {
      s.Restart();
    }
    s._paused = false;
    // Step multiplies by the simulation speed, so it is divided out here and `seconds` counts
    // simulated time: at speed 2 each call passes 1/120 and moves 1/60. The floor avoids dividing
    // by zero; at speed 0 Step then does nothing.
    for (float left = seconds; left > 0.0f; left -= STEP)
      s.Step(std::min(STEP, left) / std::max(s._main.simulationSpeed, 1e-6f));
    s._paused = true;
  });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  bool alive = false;
  ForEachConst(withChildren, [&](const ParticleSystem& s) {
    // Disabled systems below are no longer stepped, so their particles would never run out and
    // would keep the effect alive for good. This system itself is counted even when disabled.
    if (&s != this && !s.IsActiveAndEnabled()) return;
    if (!s._particles.empty() || (s._playing && (s._emitting || s._delayLeft > 0.0f))) alive = true;
  });
  return alive;
}

// Copies as many as fit and returns that count. Positions are in the simulation space, and the
// order changes as particles die.
int ParticleSystem::GetParticles(std::span<Particle> out) const {
  std::size_t n = std::min(out.size(), _particles.size());
  std::copy_n(_particles.begin(), n, out.begin());
  return static_cast<int>(n);
}

// Particles beyond the maximum are dropped, and a negative maximum counts as zero.
void ParticleSystem::SetParticles(std::span<const Particle> particles) {
  std::size_t n = std::min(particles.size(), static_cast<std::size_t>(std::max(_main.maxParticles, 0)));
  _particles.assign(particles.begin(), particles.begin() + static_cast<std::ptrdiff_t>(n));
  UpdateBounds();
}

// The shift leaves the top 24 of 64 bits; like Hash01 the result includes both 0 and 1. Each call
// moves the sequence on, so an extra or reordered call changes what a fixed seed produces.
float ParticleSystem::NextFloat() { return static_cast<float>(SplitMix(_rng) >> 40) * (1.0f / 16777215.0f); }

// Position and rotation come from the world; the mode only chooses which scale goes with them. The
// single scale used for particle sizes is the largest axis without its sign: (1, -3, 2) gives 3.
Matrix4x4 ParticleSystem::EmitterMatrix(float& uniformScale) const {
  const Transform& t = GetTransform();
  Vector3 scale = _main.scalingMode == EParticleScalingMode::Local ? t.GetLocalScale() : t.GetLossyScale();
  uniformScale = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  return Matrix4x4::TRS(t.GetPosition(), t.GetRotation(), scale);
}

// Works without Play and ignores pause and delay. The new particles are then stepped even though
// the system is not playing.
void ParticleSystem::Emit(int count) {
  if (count <= 0) return;
  // Zero stands for not seeded yet, as when Emit comes before the first Play.
  if (_rng == 0) _rng = _main.autoRandomSeed ? (g_autoSeed = g_autoSeed * 1664525u + 1013904223u) : _main.randomSeed;
  float scale = 1.0f;
  Matrix4x4 emitter = EmitterMatrix(scale);
  Quaternion rotation = GetTransform().GetRotation();
  // Reserves for the maximum at once, so emitting up to it does not reallocate.
  if (_particles.capacity() < static_cast<std::size_t>(_main.maxParticles))
    _particles.reserve(static_cast<std::size_t>(_main.maxParticles));
  EmitUpTo(count, emitter, rotation, scale);
  UpdateBounds();
}

void ParticleSystem::EmitUpTo(int count, const Matrix4x4& emitter, Quaternion rotation, float scale) {
  // Keeps to the room left: with a maximum of 100 and 95 alive, 20 asked for gives 5. A full
  // system gives zero or less, and the loop does not run.
  count = std::min(count, _main.maxParticles - ParticleCount());
  for (int i = 0; i < count; ++i) EmitOne(emitter, rotation, scale);
}

void ParticleSystem::EmitOne(const Matrix4x4& emitter, Quaternion rotation, float scale) {
  (void)rotation;
  (void)scale;
  if (static_cast<int>(_particles.size()) >= _main.maxParticles) return;
  Vector3 pos;
  // The direction for points, boxes and a disabled shape; the other shapes replace it.
  Vector3 dir = Vector3::Forward();
  const ParticleShapeModule& sh = _shape;
  if (sh.enabled) {
    float thickness = Mathf::Clamp01(sh.radiusThickness);
    switch (sh.shapeType) {
      case EParticleShapeType::Point:
        break;
      case EParticleShapeType::Sphere:
      case EParticleShapeType::Hemisphere: {
        // An even z and an even angle spread directions evenly over the sphere, without crowding
        // at the poles.
        float z = NextFloat() * 2.0f - 1.0f;
        float phi = NextFloat() * 2.0f * Mathf::PI;
        float rxy = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dir = {rxy * std::cos(phi), rxy * std::sin(phi), z};
        // Folds the lower half up, which keeps the spread even.
        if (sh.shapeType == EParticleShapeType::Hemisphere) dir.y = std::fabs(dir.y);
        float inner = 1.0f - thickness;
        // The cube root spreads particles evenly through the volume. With thickness 1 a draw of
        // 0.125 lands at half the radius; with thickness 0 they all start on the surface.
        float r = sh.radius * std::cbrt(inner * inner * inner + (1.0f - inner * inner * inner) * NextFloat());
        pos = dir * r;
        break;
      }
      case EParticleShapeType::Cone:
      case EParticleShapeType::Circle: {
        float inner = 1.0f - thickness;
        // The same by area for a disc, as a fraction of the radius: with thickness 1 a draw of
        // 0.25 gives 0.5.
        float rr = std::sqrt(inner * inner + (1.0f - inner * inner) * NextFloat());
        float phi = NextFloat() * 2.0f * Mathf::PI;
        float c = std::cos(phi), s = std::sin(phi);
        if (sh.shapeType == EParticleShapeType::Cone) {
          // On the base disc (XY), tilted outwards by up to the cone's angle at its rim.
          float theta = sh.angle * Mathf::DEG2RAD * rr;
          pos = {c * rr * sh.radius, s * rr * sh.radius, 0.0f};
          dir = {c * std::sin(theta), s * std::sin(theta), std::cos(theta)};
        } else {
          // A disc or ring on the ground plane (XZ), emitting outwards along it.
          pos = {c * rr * sh.radius, 0.0f, s * rr * sh.radius};
          dir = {c, 0.0f, s};
        }
        break;
      }
      case EParticleShapeType::Box:
        // Braces are evaluated left to right, so x, y and z take their random numbers in a fixed
        // order.
        pos = {NextFloat() - 0.5f, NextFloat() - 0.5f, NextFloat() - 0.5f};
        break;
    }
    // The shape's own scale and offset move the start point and not the direction.
    pos = Vector3::Scale(pos, sh.scale) + sh.position;
    if (sh.randomizeDirection > 0.0f) {
      float z = NextFloat() * 2.0f - 1.0f;
      float phi = NextFloat() * 2.0f * Mathf::PI;
      float rxy = std::sqrt(std::max(0.0f, 1.0f - z * z));
      Vector3 random{rxy * std::cos(phi), rxy * std::sin(phi), z};
      dir = Vector3::Lerp(dir, random, Mathf::Clamp01(sh.randomizeDirection));
      float m = dir.Magnitude();
      // Blending can nearly cancel two opposite directions; the random one is used then, so the
      // direction keeps length 1.
      dir = m > 1e-5f ? dir / m : random;
    }
  }
  Particle p;
  float speed = _main.startSpeed.Evaluate(NextFloat());
  // In world space the particle is placed once at birth and no longer follows the emitter, whose
  // scale goes into the velocity too. In local space it keeps its own coordinates and is
  // transformed when drawn.
  if (_main.simulationSpace == EParticleSimulationSpace::World) {
    p.position = emitter.MultiplyPoint3x4(pos);
    p.velocity = emitter.MultiplyVector(dir * speed);
  } else {
    p.position = pos;
    p.velocity = dir * speed;
  }
  // The floor matters because the age is later found by dividing by this value.
  p.startLifetime = std::max(0.001f, _main.startLifetime.Evaluate(NextFloat()));
  p.remainingLifetime = p.startLifetime;
  p.startSize = _main.startSize.Evaluate(NextFloat());
  p.rotation = _main.startRotation.Evaluate(NextFloat());
  // A disabled module takes no random number, so switching it on shifts the later draws of a fixed
  // seed.
  p.angularVelocity =
      _rotationOverLifetime.enabled ? _rotationOverLifetime.angularVelocity.Evaluate(NextFloat()) : 0.0f;
  p.startColor = _main.startColor.Evaluate(NextFloat());
  // Feeds Hash01 for properties worked out during the particle's life.
  p.randomSeed = static_cast<std::uint32_t>(SplitMix(_rng));
  _particles.push_back(p);
}

// Living particles move before new ones are emitted, so a new particle first moves in the
// following step. The bounds come last, when the list is final.
void ParticleSystem::Step(float deltaTime) {
  if (_paused || deltaTime <= 0.0f) return;
  float dt = deltaTime * _main.simulationSpeed;
  if (dt <= 0.0f) return;
  // A stopped system goes on stepping until its last particle is gone.
  if (_particles.empty() && !_playing) return;

  const bool local = _main.simulationSpace == EParticleSimulationSpace::Local;
  const Quaternion rotation = GetTransform().GetRotation();
  const Quaternion inverse = Quaternion::Inverse(rotation);
  // World vectors in the particles' space, and the system's own vectors there.
  auto toSim = [&](Vector3 world) { return local ? inverse * world : world; };
  auto ownToSim = [&](Vector3 own) { return local ? own : rotation * own; };
  // Gravity is turned into the particles' space, so they fall down in the world however a local
  // system is rotated.
  const Vector3 gravity = toSim({0.0f, GRAVITY, 0.0f});
  const bool gravityConstant = _main.gravityModifier.IsConstant();
  const Vector3 force = _forceOverLifetime.enabled ? (_forceOverLifetime.space == EParticleSimulationSpace::World
                                                          ? toSim(_forceOverLifetime.force)
                                                          : ownToSim(_forceOverLifetime.force))
                                                   : Vector3::Zero();
  const bool velocity = _velocityOverLifetime.enabled;
  const Vector3 linear = velocity ? (_velocityOverLifetime.space == EParticleSimulationSpace::World
                                         ? toSim(_velocityOverLifetime.linear)
                                         : ownToSim(_velocityOverLifetime.linear))
                                  : Vector3::Zero();
  const ParticleLimitVelocityModule& lim = _limitVelocityOverLifetime;
  // Drag 2 over 0.1 seconds leaves 0.8 of the velocity. The floor keeps a long step from turning
  // particles round.
  const float dragFactor = lim.enabled ? std::max(0.0f, 1.0f - lim.drag * dt) : 1.0f;
  // The set strength applies in full at a step of 1/30: 0.5 gives 0.25 at 1/60.
  const float dampen = lim.enabled ? Mathf::Clamp01(lim.dampen * dt * 30.0f) : 0.0f;
  // A limit of zero means no limit; drag still applies.
  const bool limit = lim.enabled && lim.limit > 0.0f;

  // Age and move the live particles; the dead are swapped out (order is not kept).
  for (std::size_t i = 0; i < _particles.size();) {
    Particle& p = _particles[i];
    p.remainingLifetime -= dt;
    if (p.remainingLifetime <= 0.0f) {
      // `i` stays where it is, because the particle brought in from the back has not been stepped
      // yet.
      p = _particles.back();
      _particles.pop_back();
      continue;
    }
    // A constant is read directly to save the hash. Otherwise the particle's own number gives it
    // the same share of gravity for its whole life.
    float g = gravityConstant ? _main.gravityModifier.min : _main.gravityModifier.Evaluate(Hash01(p.randomSeed, 1));
    p.velocity += (gravity * g + force) * dt;
    if (lim.enabled) {
      p.velocity *= dragFactor;
      if (limit) {
        float speed = p.velocity.Magnitude();
        // Eases the speed towards the limit instead of cutting it: speed 10, limit 4 and dampen
        // 0.5 give a factor of 0.7 and so speed 7.
        if (speed > lim.limit) p.velocity *= Mathf::Lerp(1.0f, lim.limit / speed, dampen);
      }
    }
    Vector3 move = p.velocity;
    if (velocity) {
      float age = 1.0f - p.remainingLifetime / p.startLifetime;
      // Changes this step's movement and not the stored velocity, so the module's effect does not
      // build up from step to step.
      move = (move + linear) * _velocityOverLifetime.speedModifier.Evaluate(age);
    }
    p.position += move * dt;
    p.rotation += p.angularVelocity * dt;
    ++i;
  }

  // Emission: the start delay first, then the cycle, bursts on the way.
  if (_playing && _emitting) {
    float scale = 1.0f;
    Matrix4x4 emitter = EmitterMatrix(scale);
    float remaining = dt;
    // The delay uses up part of the step and the rest still emits: with 0.01 left and a step of
    // 0.03, 0.02 goes to emission.
    if (_delayLeft > 0.0f) {
      float d = std::min(_delayLeft, remaining);
      _delayLeft -= d;
      remaining -= d;
    }
    if (_particles.capacity() < static_cast<std::size_t>(_main.maxParticles))
      _particles.reserve(static_cast<std::size_t>(_main.maxParticles));
    // Cuts the step at the cycle's end: duration 1, time 0.9 and a step of 0.3 run 0.1 in this
    // cycle and 0.2 in the next. The duration must be above zero, as Validate sets it, or the loop
    // would not move on.
    while (remaining > 0.0f && _emitting) {
      float step = std::min(remaining, _main.duration - _time);
      float t0 = _time, t1 = _time + step;
      bool cycleEnds = step >= _main.duration - _time;
      if (_emission.enabled) {
        float rate = _emission.rateOverTime.IsConstant() ? _emission.rateOverTime.min
                                                         : _emission.rateOverTime.Evaluate(NextFloat());
        // More owed than a full system holds is dropped, as a full system drops what it has no
        // room for; so the count below stays in range whatever rate code sets.
        const float owed = _emitAccumulator + rate * step;
        // The comparison also turns a value that is not a number into 0.
        _emitAccumulator = owed > 0.0f ? std::min(owed, static_cast<float>(MAX_PARTICLES_LIMIT) + 1.0f) : 0.0f;
        const int n = static_cast<int>(_emitAccumulator);
        // The fraction is carried over, so low rates work at any frame rate: 10 a second at steps
        // of 1/60 adds about 0.17 each time and gives a particle roughly every sixth step.
        _emitAccumulator -= static_cast<float>(n);
        EmitUpTo(n, emitter, rotation, scale);
        for (const ParticleBurst& b : _emission.bursts)
          for (int c = 0; c < b.cycles; ++c) {
            float bt = b.time + static_cast<float>(c) * b.interval;
            // The span includes its start and not its end, so a burst on the border between two
            // steps fires once. The last span of a cycle includes its end for bursts before the
            // duration. With duration 1, a burst at 0.3 repeated every 0.4 fires at 0.3 and 0.7,
            // and the one at 1.1 is left out.
            if (bt >= t0 && (bt < t1 || (cycleEnds && bt <= t1 && bt < _main.duration)))
              EmitUpTo(b.count, emitter, rotation, scale);
          }
      }
      _time = t1;
      remaining -= step;
      // Looping goes back to time 0, so the bursts come round again. Otherwise emission ends here,
      // which also ends the loop, and the living particles finish their time.
      if (cycleEnds) {
        if (_main.looping) {
          _time = 0.0f;
        } else {
          _time = _main.duration;
          _emitting = false;
        }
      }
    }
  }
  // A system that does not loop counts as playing until its last particle has died, which is what
  // IsAlive reports.
  if (_playing && !_emitting && !_main.looping && _particles.empty()) _playing = false;
  UpdateBounds();
}

// Encloses the particle positions in world space and then widens the box by the quads' size.
void ParticleSystem::UpdateBounds() {
  if (_particles.empty()) {
    // With no particles the box shrinks to a point at the emitter, so old bounds do not linger.
    _bounds = Bounds(GetTransform().GetPosition(), Vector3::Zero());
    return;
  }
  Vector3 lo = _particles.front().position, hi = lo;
  float size = 0.0f;
  for (const Particle& p : _particles) {
    lo = Vector3::Min(lo, p.position);
    hi = Vector3::Max(hi, p.position);
    size = std::max(size, std::fabs(p.startSize));
  }
  float scale = 1.0f;
  Matrix4x4 emitter = EmitterMatrix(scale);
  // The size curve is not searched for its peak; twice its multiplier is allowed for, and at least
  // the plain size.
  float grow = _sizeOverLifetime.enabled ? std::max(1.0f, std::fabs(_sizeOverLifetime.size.multiplier) * 2.0f) : 1.0f;
  float pad = size * scale * grow *
              (_renderer.renderMode == EParticleRenderMode::Stretch ? _renderer.lengthScale + 1.0f : 1.0f);
  if (_main.simulationSpace == EParticleSimulationSpace::Local) {
    Bounds box;
    bool first = true;
    // A rotated box needs all eight corners. The bits of k pick the sides: 5 takes high x, low y
    // and high z.
    for (int k = 0; k < 8; ++k) {
      Vector3 c{(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z};
      Vector3 w = emitter.MultiplyPoint3x4(c);
      if (first)
        box = Bounds(w, Vector3::Zero());
      else
        box.Encapsulate(w);
      first = false;
    }
    box.Expand(pad * 2.0f);
    _bounds = box;
  } else {
    _bounds.SetMinMax(lo, hi);
    _bounds.Expand(pad * 2.0f);
  }
  if (_renderer.renderMode == EParticleRenderMode::Stretch && _renderer.velocityScale > 0.0f) {
    float fastest = 0.0f;
    // Compares squares, so a single root is enough at the end.
    for (const Particle& p : _particles) fastest = std::max(fastest, p.velocity.SqrMagnitude());
    _bounds.Expand(std::sqrt(fastest) * _renderer.velocityScale * scale * 2.0f);
  }
}

// Writes four world-space vertices for each particle into buffers that are kept between calls. The
// quads depend on the camera, so this has to run for each view.
void ParticleSystem::BuildVertices(const RenderView& view) {
  const std::size_t n = _particles.size();
  // Set to zero before the early return, so an emptied system does not draw its last quads again.
  _vertexCount = 0;
  if (n == 0) return;
  // Sized for the most particles the system may have, so that a growing count never reallocates.
  const std::size_t room = std::max(n, static_cast<std::size_t>(std::max(_main.maxParticles, 0)));
  if (_vertices.size() < n * 4) _vertices.resize(room * 4);
  if (_indices.size() < n * 6) {
    std::size_t from = _indices.size() / 6;
    _indices.resize(room * 6);
    // The pattern depends on the quad's number alone, so existing indices stay valid and just the
    // new ones are written.
    for (std::size_t q = from; q < room; ++q) {
      auto a = static_cast<std::uint32_t>(q * 4);
      std::uint32_t* out = &_indices[q * 6];
      // Clockwise seen from the camera: bottom-left, top-left, top-right; bottom-left, top-right, bottom-right.
      out[0] = a;
      out[1] = a + 3;
      out[2] = a + 2;
      out[3] = a;
      out[4] = a + 2;
      out[5] = a + 1;
    }
  }

  float scale = 1.0f;
  const Matrix4x4 emitter = EmitterMatrix(scale);
  const bool local = _main.simulationSpace == EParticleSimulationSpace::Local;
  const Matrix4x4& v = view.worldToCamera;
  // The first two rows of the view matrix are the camera's right and up in world space; quads
  // built on them face the camera.
  const Vector3 right{v(0, 0), v(0, 1), v(0, 2)};
  const Vector3 up{v(1, 0), v(1, 1), v(1, 2)};
  const Vector3 forward = view.forward;
  const Vector3 normal = -forward;
  const bool stretch = _renderer.renderMode == EParticleRenderMode::Stretch;
  const bool colorOverLife = _colorOverLifetime.enabled;
  const bool sizeOverLife = _sizeOverLifetime.enabled;

  // Alpha blending needs back to front; additive blending gives the same picture in any order.
  const bool sort = _renderer.blendMode == EParticleBlendMode::Alpha && n > 1;
  if (sort) {
    // The four sorting buffers grow together, so testing one is enough.
    if (_order.size() < n) {
      _order.resize(room);
      _orderScratch.resize(room);
      _keys.resize(room);
      _keysScratch.resize(room);
    }
    for (std::size_t i = 0; i < n; ++i) {
      Vector3 w = local ? emitter.MultiplyPoint3x4(_particles[i].position) : _particles[i].position;
      // Farthest first: the key of minus the distance along the view.
      _keys[i] = FloatKey(-Vector3::Dot(w - view.position, forward));
      _order[i] = static_cast<std::uint32_t>(i);
    }
    // Least significant byte first, four passes.
    for (int shift = 0; shift < 32; shift += 8) {
      // Counts are stored one place up, so the sums below give each byte's first position. Bytes
      // 2, 0, 2 give a start of 0 for byte 0 and of 1 for byte 2.
      std::array<std::uint32_t, 257> count{};
      for (std::size_t i = 0; i < n; ++i) ++count[((_keys[i] >> shift) & 0xFFu) + 1];
      for (std::size_t b = 1; b < 257; ++b) count[b] += count[b - 1];
      for (std::size_t i = 0; i < n; ++i) {
        // Equal bytes keep their order, which later passes need: they rely on the order the lower
        // bytes have already set.
        std::uint32_t d = count[(_keys[i] >> shift) & 0xFFu]++;
        _keysScratch[d] = _keys[i];
        _orderScratch[d] = _order[i];
      }
      // Swaps the buffers without copying, so the newest order is in `_order` for the next pass
      // and for the drawing below.
      std::swap(_keys, _keysScratch);
      std::swap(_order, _orderScratch);
    }
  }

  Vertex* out = _vertices.data();
  for (std::size_t k = 0; k < n; ++k) {
    const Particle& p = _particles[sort ? _order[k] : k];
    // Runs from 0 at birth towards 1 at death; the lifetime curves are read with it.
    const float age = 1.0f - p.remainingLifetime / p.startLifetime;
    float size = p.startSize * scale;
    if (sizeOverLife) size *= _sizeOverLifetime.size.Evaluate(age);
    Color color = p.startColor;
    if (colorOverLife) color = color * _colorOverLifetime.color.Evaluate(age);
    const Color32 c = Color32::From(color);
    const Vector3 w = local ? emitter.MultiplyPoint3x4(p.position) : p.position;
    const float half = size * 0.5f;
    Vector3 a, b;  // half extents: a across the quad (u), b along it (v)
    if (stretch) {
      // Stretched quads lie along the motion and ignore the particle's rotation.
      Vector3 vel = local ? emitter.MultiplyVector(p.velocity) : p.velocity;
      float speed = vel.Magnitude();
      // A particle that hardly moves has no direction of its own and takes the camera's up.
      Vector3 dir = speed > 1e-5f ? vel / speed : up;
      // In perspective the way to the eye differs for each particle; in an orthographic view it is
      // the same for all.
      Vector3 toEye = view.orthographic ? normal : (view.position - w);
      Vector3 side = Vector3::Cross(dir, toEye);
      float sm = side.Magnitude();
      // A particle flying straight at the eye leaves no sideways direction, so the camera's right
      // stands in.
      side = sm > 1e-6f ? side / sm : right;
      // Size 0.2 with length scale 2, and speed 5 with velocity scale 0.1, give 0.4 + 0.5 = 0.9.
      // The length lies along `a`, so u = 1 is the leading end.
      float length = size * _renderer.lengthScale + speed * _renderer.velocityScale;
      a = dir * (length * 0.5f);
      b = side * half;
    } else if (p.rotation != 0.0f) {
      float r = p.rotation * Mathf::DEG2RAD;
      float cs = std::cos(r), sn = std::sin(r);
      // Turns the camera's axes by the angle in degrees, counterclockwise on screen. The branch
      // saves the sine and cosine for particles that are not rotated.
      a = (right * cs + up * sn) * half;
      b = (up * cs - right * sn) * half;
    } else {
      a = right * half;
      b = up * half;
    }
    // Corners go bottom-left, bottom-right, top-right, top-left; the index pattern above depends
    // on this order.
    out[0] = {w - a - b, normal, c, {0.0f, 0.0f}};
    out[1] = {w + a - b, normal, c, {1.0f, 0.0f}};
    out[2] = {w + a + b, normal, c, {1.0f, 1.0f}};
    out[3] = {w - a + b, normal, c, {0.0f, 1.0f}};
    out += 4;
  }
  _vertexCount = n * 4;
}

// Adds one item for the whole system, or none when it has no particles.
void ParticleSystem::CollectDraws(const RenderView& view, std::vector<RenderItem>& out) {
  BuildVertices(view);
  if (_vertexCount == 0) return;
  RenderItem item;
  item.renderer = this;
  item.vertices = Vertices();
  item.indices = Indices();
  item.indexCount = static_cast<int>(item.indices.size());
  std::shared_ptr<Material> shared = GetSharedMaterial();
  // The default material is kept by the shared table, so the plain pointer stays good after the
  // temporary owner is gone.
  item.material = shared ? shared.get() : DefaultMaterial(_renderer.blendMode, _renderer.texture).get();
  item.center = _bounds.center;
  item.castShadows = false;
  item.receiveShadows = false;
  out.push_back(item);
}

// Corrects the settings in place and logs each correction with the object's name. Most helpers
// test for finite values apart, since comparisons with a value that is not a number are false and
// would let it through.
void ParticleSystem::Validate() {
  const std::string name = GetName();
  auto atLeast = [&](float& value, float lo, const char* what) {
    if (!Finite(value) || value < lo) {
      float clamped = Finite(value) ? lo : lo;
      Warn(name, what, value, clamped);
      value = clamped;
    }
  };
  // A finite value goes to the nearer end and any other to the low end: for 0 to 1, 1.5 becomes 1
  // and infinity becomes 0.
  auto within = [&](float& value, float lo, float hi, const char* what) {
    if (!Finite(value) || value < lo || value > hi) {
      float clamped = Finite(value) ? std::clamp(value, lo, hi) : lo;
      Warn(name, what, value, clamped);
      value = clamped;
    }
  };
  auto finite = [&](float& value, const char* what) {
    if (!Finite(value)) {
      Warn(name, what, value, 0.0f);
      value = 0.0f;
    }
  };
  // Checks both ends of the range by themselves; their order is not looked at.
  auto range = [&](ParticleMinMax& r, float lo, const char* what) {
    atLeast(r.min, lo, what);
    atLeast(r.max, lo, what);
  };
  auto anyRange = [&](ParticleMinMax& r, const char* what) {
    finite(r.min, what);
    finite(r.max, what);
  };
  atLeast(_main.duration, 0.05f, "_main.duration");
  range(_main.startDelay, 0.0f, "_main.startDelay");
  range(_main.startLifetime, 0.001f, "_main.startLifetime");
  anyRange(_main.startSpeed, "_main.startSpeed");
  range(_main.startSize, 0.0f, "_main.startSize");
  anyRange(_main.startRotation, "_main.startRotation");
  anyRange(_main.gravityModifier, "_main.gravityModifier");
  within(_main.simulationSpeed, 0.0f, MAX_SIMULATION_SPEED, "_main.simulationSpeed");
  // Whole numbers are clamped by hand, because the helpers take floats by reference.
  if (_main.maxParticles < 0 || _main.maxParticles > MAX_PARTICLES_LIMIT) {
    int clamped = std::clamp(_main.maxParticles, 0, MAX_PARTICLES_LIMIT);
    Warn(name, "_main.maxParticles", static_cast<float>(_main.maxParticles), static_cast<float>(clamped));
    _main.maxParticles = clamped;
  }
  within(_emission.rateOverTime.min, 0.0f, MAX_EMISSION_RATE, "_emission.rateOverTime");
  within(_emission.rateOverTime.max, 0.0f, MAX_EMISSION_RATE, "_emission.rateOverTime");
  for (ParticleBurst& b : _emission.bursts) {
    atLeast(b.time, 0.0f, "_emission.bursts.time");
    if (b.count < 0 || b.count > MAX_PARTICLES_LIMIT) {
      int clamped = std::clamp(b.count, 0, MAX_PARTICLES_LIMIT);
      Warn(name, "_emission.bursts.count", static_cast<float>(b.count), static_cast<float>(clamped));
      b.count = clamped;
    }
    // Step goes through the cycles of each burst for each span it emits, so the upper end bounds
    // that work.
    if (b.cycles < 1 || b.cycles > 1000) {
      int clamped = std::clamp(b.cycles, 1, 1000);
      Warn(name, "_emission.bursts.cycles", static_cast<float>(b.cycles), static_cast<float>(clamped));
      b.cycles = clamped;
    }
    atLeast(b.interval, 0.0f, "_emission.bursts.interval");
  }
  atLeast(_shape.radius, 0.0f, "_shape.radius");
  within(_shape.angle, 0.0f, 90.0f, "_shape.angle");
  within(_shape.radiusThickness, 0.0f, 1.0f, "_shape.radiusThickness");
  within(_shape.randomizeDirection, 0.0f, 1.0f, "_shape.randomizeDirection");
  atLeast(_limitVelocityOverLifetime.limit, 0.0f, "_limitVelocityOverLifetime.limit");
  within(_limitVelocityOverLifetime.dampen, 0.0f, 1.0f, "_limitVelocityOverLifetime.dampen");
  atLeast(_limitVelocityOverLifetime.drag, 0.0f, "_limitVelocityOverLifetime.drag");
  // May be negative; UpdateBounds takes its absolute value.
  finite(_sizeOverLifetime.size.multiplier, "_sizeOverLifetime.size.multiplier");
  // Key times are fractions of a particle's life, matching the age the curves are read with.
  for (auto& k : _sizeOverLifetime.size.keys) within(k.time, 0.0f, 1.0f, "_sizeOverLifetime.size.keys.time");
  for (auto& k : _colorOverLifetime.color.keys) within(k.time, 0.0f, 1.0f, "_colorOverLifetime.color.keys.time");
  for (auto& k : _velocityOverLifetime.speedModifier.keys)
    within(k.time, 0.0f, 1.0f, "_velocityOverLifetime.speedModifier.keys.time");
  atLeast(_renderer.lengthScale, 0.0f, "_renderer.lengthScale");
  atLeast(_renderer.velocityScale, 0.0f, "_renderer.velocityScale");
  // The same range that DefaultMaterial accepts for its texture.
  if (_renderer.texture < 0 || _renderer.texture > 2) {
    int clamped = std::clamp(_renderer.texture, 0, 2);
    Warn(name, "_renderer.texture", static_cast<float>(_renderer.texture), static_cast<float>(clamped));
    _renderer.texture = clamped;
  }
}

// The names given here are those effect files use, and both checks of effect files learn them from
// this method. Renaming one makes existing files' entries unknown.
void ParticleSystem::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  v("_main", _main);
  v("_emission", _emission);
  v("_shape", _shape);
  v("_velocityOverLifetime", _velocityOverLifetime);
  v("_limitVelocityOverLifetime", _limitVelocityOverLifetime);
  v("_forceOverLifetime", _forceOverLifetime);
  v("_colorOverLifetime", _colorOverLifetime);
  v("_sizeOverLifetime", _sizeOverLifetime);
  v("_rotationOverLifetime", _rotationOverLifetime);
  v("_renderer", _renderer);
  // Limited to reading, so that writing a scene or collecting names changes no value.
  if (v.IsReading()) Validate();
}

namespace {
// Learned from a probe on first use and kept for the rest of the program, so the references handed
// out below stay valid.
const FieldKeyCollector& Keys() {
  static const FieldKeyCollector* keys = [] {
    auto* collector = new FieldKeyCollector();
    ParticleSystem probe;
    probe.Fields(*collector);
    return collector;
  }();
  return *keys;
}
}  // namespace

const std::vector<std::string>& ParticleSystem::FieldKeys() { return Keys().Fields(); }
const std::vector<std::string>& ParticleSystem::ModuleKeys(const std::string& module) { return Keys().Keys(module); }

}  // namespace engine
