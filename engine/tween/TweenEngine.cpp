/*
 * Turns typed tween requests into pool records and hands back index and generation handles;
 * playing and killing are left to TweenPool. Each Create overload packs its end value into four
 * floats and goes through CreateValue, and SetStart then fixes the start for tweens that have no
 * getter. Settings and records belong to the current world. Tweens can be created before Init, but
 * the registered system moves them only once Init has run.
 */
#include "engine/tween/TweenEngine.h"

#include <algorithm>

#include "engine/core/EngineSystems.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenPool.h"

namespace engine {

namespace {

// `kind` and T must name the same value type, since T picks the accessor while `kind` is stored
// separately. `end` must point to four floats.
template <typename T>
std::uint32_t CreateValue(ETweenKind kind, std::function<T()> getter, std::function<void(T)> setter, const float* end,
                          float duration) {
  // Checked before allocating, so a refusal leaves no record behind. An empty getter passes,
  // because FromTo supplies the start itself.
  if (!setter) {
    Log::Error("TweenEngine: a tween needs a setter; none was made");
    return TweenRecord::NONE;
  }
  std::uint32_t index = TweenPool::Allocate(kind, true);
  TweenRecord& r = TweenPool::At(index);
  auto& access = r.access.emplace<TweenRecord::Access<T>>();
  access.get = std::move(getter);
  access.set = std::move(setter);
  std::copy(end, end + 4, r.to);
  // Negative and NaN durations also fail the comparison and become 0, which EffectiveLoops plays
  // as a single pass.
  r.duration = duration > 0.0f ? duration : 0.0f;
  return index;
}

}  // namespace

void TweenEngine::Init(const TweenSettings& settings) {
  TweenPool::State& s = TweenPool::S();
  if (s.initialized) return;
  s.initialized = true;
  s.settings = settings;
  TweenPool::Reserve(settings.capacity);
}

// The world's Tweens system advances its tweens, once the engine is set up there.
static const bool PROVIDED = EngineSystems::Provide(ESystem::Tweens, [](World& world) {
  // A world without tween state, or not yet initialised, is skipped.
  if (TweenPool::State* s = world.Find<TweenPool::State>(); s && s->initialized)
    TweenEngine::Update(Time::DeltaTime(), Time::UnscaledDeltaTime());
});

bool TweenEngine::IsInitialized() { return TweenPool::S().initialized; }
EEase TweenEngine::DefaultEase() { return TweenPool::S().settings.defaultEase; }
// Init replaces the whole settings, so a curve set before the first Init is lost.
void TweenEngine::SetDefaultEase(EEase ease) { TweenPool::S().settings.defaultEase = ease; }

void TweenEngine::Reset() {
  // Clearing now would destroy records whose callbacks are still on the stack. This covers kills
  // outside Update too.
  if (TweenPool::IsRunningCallbacks()) {
    Log::Error("TweenEngine::Reset called from inside a tween callback; ignored");
    return;
  }
  TweenPool::Clear();
  TweenPool::State& s = TweenPool::S();
  // The state object outlives Clear, so the flag is lowered by hand; the next Init then applies
  // its settings again.
  s.initialized = false;
  s.settings = {};
}

void TweenEngine::Update(float deltaTime, float unscaledDeltaTime) { TweenPool::Update(deltaTime, unscaledDeltaTime); }

Tween TweenEngine::Create(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
  // The temporary slots live until the call returns, long enough for CreateValue to copy them.
  std::uint32_t i = CreateValue(ETweenKind::Float, std::move(getter), std::move(setter), ToSlots(end).v, duration);
  return i == TweenRecord::NONE ? Tween() : Tween(i, TweenPool::GenerationOf(i));
}

Tween TweenEngine::Create(std::function<int()> getter, std::function<void(int)> setter, int end, float duration) {
  // The end travels as a float, which holds every whole number exactly only up to 16777216.
  std::uint32_t i = CreateValue(ETweenKind::Int, std::move(getter), std::move(setter), ToSlots(end).v, duration);
  return i == TweenRecord::NONE ? Tween() : Tween(i, TweenPool::GenerationOf(i));
}

Tween TweenEngine::Create(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
                          float duration) {
  std::uint32_t i = CreateValue(ETweenKind::Vector2, std::move(getter), std::move(setter), ToSlots(end).v, duration);
  return i == TweenRecord::NONE ? Tween() : Tween(i, TweenPool::GenerationOf(i));
}

Tween TweenEngine::Create(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                          float duration) {
  std::uint32_t i = CreateValue(ETweenKind::Vector3, std::move(getter), std::move(setter), ToSlots(end).v, duration);
  return i == TweenRecord::NONE ? Tween() : Tween(i, TweenPool::GenerationOf(i));
}

Tween TweenEngine::Create(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration) {
  std::uint32_t i = CreateValue(ETweenKind::Color, std::move(getter), std::move(setter), ToSlots(end).v, duration);
  return i == TweenRecord::NONE ? Tween() : Tween(i, TweenPool::GenerationOf(i));
}

Tween TweenEngine::Create(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter, Quaternion end,
                          float duration) {
  std::uint32_t i = CreateValue(ETweenKind::Quaternion, std::move(getter), std::move(setter), ToSlots(end).v, duration);
  return i == TweenRecord::NONE ? Tween() : Tween(i, TweenPool::GenerationOf(i));
}

void TweenEngine::SetStart(Tween tween, Slots from) {
  TweenRecord* r = TweenPool::Resolve(tween.Index(), tween.Generation());
  // FromTo arrives here with an empty handle when its setter was refused.
  if (r == nullptr) return;
  std::copy(from.v, from.v + 4, r->from);
  // Without this flag the start would be read from the getter, which FromTo leaves empty.
  r->fixedStart = true;
}

Sequence TweenEngine::CreateSequence() {
  std::uint32_t index = TweenPool::Allocate(ETweenKind::Sequence, true);
  TweenRecord& r = TweenPool::At(index);
  // An OutQuad curve would put a 2 second timeline at 1.5 seconds after only 1.
  r.ease = EEase::Linear;
  return Sequence(index, TweenPool::GenerationOf(index));
}

int TweenEngine::KillAll(bool complete) { return TweenPool::KillAll(complete); }
int TweenEngine::Kill(const void* target, bool complete) { return TweenPool::KillTarget(target, complete); }
bool TweenEngine::IsTweening(const void* target) { return TweenPool::IsTweening(target); }
// A sequence of two tweens and a callback counts as 1 here but occupies four records of the
// capacity.
int TweenEngine::ActiveCount() { return TweenPool::ActiveCount(); }
int TweenEngine::Capacity() { return TweenPool::Capacity(); }

}  // namespace engine
