/*
 * Maps named events to changes on the particle systems found on the component's object and its
 * descendants. Loading fills the event list and then repairs out-of-range values. Sending an event
 * looks up its name and applies its actions in order, each through a fresh walk of the hierarchy.
 * Play, stop, clear and the alive queries use the same walk with no name filter, so no list of
 * systems is kept that could go stale.
 */
#include "engine/particles/VisualEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/particles/ParticleSystem.h"

namespace engine {

void VisualEffectAction::Fields(FieldVisitor& v) {
  v("action", action);
  v("target", target);
  v("count", count);
  v("value", value);
  v("color", color);
}

void VisualEffectEvent::Fields(FieldVisitor& v) {
  v("name", name);
  v("actions", actions);
}

template <typename F>
void VisualEffect::ForEachSystem(const std::string& target, F&& f) const {
  auto visit = [&](const SceneObject& o) {
    // A name mismatch skips only this object's components; the walk still goes on to its children,
    // and several objects sharing the name are all hit.
    if (!target.empty() && o.GetName() != target) return;
    for (const auto& c : o.Components())
      if (auto* ps = dynamic_cast<ParticleSystem*>(c.get())) f(*ps);
  };
  // The lambda receives itself as `self` because it cannot name itself, and the recursion needs
  // the explicit return type.
  auto walk = [&](auto& self, const SceneObject& o) -> void {
    visit(o);
    for (const auto& child : o.Children()) self(self, *child);
  };
  walk(walk, GetSceneObject());
}

bool VisualEffect::HasEvent(std::string_view name) const {
  return std::any_of(_events.begin(), _events.end(), [&](const VisualEffectEvent& e) { return e.name == name; });
}

bool VisualEffect::SendEvent(std::string_view name) {
  // With duplicate names only the first event runs.
  auto it = std::find_if(_events.begin(), _events.end(), [&](const VisualEffectEvent& e) { return e.name == name; });
  if (it == _events.end()) {
    Log::Warning("VisualEffect on \"{}\": no event \"{}\"", GetName(), name);
    return false;
  }
  // List order matters: a colour set before a Burst is already in place when Emit runs.
  for (const VisualEffectAction& a : it->actions) {
    ForEachSystem(a.target, [&](ParticleSystem& ps) {
      switch (a.action) {
        case EVisualEffectAction::None:
          break;
        case EVisualEffectAction::Burst:
          ps.Emit(a.count);
          break;
        case EVisualEffectAction::Play:
          ps.Play(false);
          break;
        case EVisualEffectAction::Stop:
          ps.Stop(false);
          break;
        case EVisualEffectAction::Clear:
          ps.Clear(false);
          break;
        case EVisualEffectAction::SetRate:
          // This overwrites the system's own setting and nothing here restores it, so the change
          // outlasts the event.
          ps.Emission().rateOverTime = a.value;
          break;
        case EVisualEffectAction::SetColor:
          ps.Main().startColor = a.color;
          break;
        case EVisualEffectAction::SetSize:
          ps.Main().startSize = a.value;
          break;
        case EVisualEffectAction::SetSpeed:
          ps.Main().startSpeed = a.value;
          break;
      }
    });
  }
  return true;
}

void VisualEffect::Play() {
  // Checking first keeps an effect without this event from logging the warning in SendEvent.
  if (HasEvent(PLAY_EVENT)) {
    SendEvent(PLAY_EVENT);
    return;
  }
  ForEachSystem({}, [](ParticleSystem& ps) { ps.Play(false); });
}

void VisualEffect::Stop() {
  // Unlike in Play, the event adds to the default: a Burst bound here is emitted first, then every
  // system is stopped.
  if (HasEvent(STOP_EVENT)) SendEvent(STOP_EVENT);
  ForEachSystem({}, [](ParticleSystem& ps) { ps.Stop(false); });
}

void VisualEffect::Reinit() {
  ForEachSystem({}, [](ParticleSystem& ps) { ps.Clear(false); });
}

int VisualEffect::AliveParticleCount() const {
  int n = 0;
  ForEachSystem({}, [&](ParticleSystem& ps) { n += ps.ParticleCount(); });
  return n;
}

bool VisualEffect::IsAlive() const {
  bool alive = false;
  // Once one system is alive the rest are still visited but no longer asked.
  ForEachSystem({}, [&](ParticleSystem& ps) { alive = alive || ps.IsAlive(false); });
  return alive;
}

void VisualEffect::Validate() {
  for (VisualEffectEvent& e : _events) {
    for (VisualEffectAction& a : e.actions) {
      if (a.action == EVisualEffectAction::None)
        Log::Warning("VisualEffect on \"{}\": event \"{}\" has an action of no known kind; skipped", GetName(), e.name);
      if (a.count < 0 || a.count > ParticleSystem::MAX_PARTICLES_LIMIT) {
        int clamped = std::clamp(a.count, 0, ParticleSystem::MAX_PARTICLES_LIMIT);
        Log::Warning("VisualEffect on \"{}\": event \"{}\": count {} is out of range; clamped to {}", GetName(), e.name,
                     a.count, clamped);
        a.count = clamped;
      }
      // The negated range test also catches NaN, which fails both comparisons.
      if (a.action == EVisualEffectAction::SetRate &&
          !(a.value >= 0.0f && a.value <= ParticleSystem::MAX_EMISSION_RATE)) {
        // Clamping would let NaN through, so non-finite values become 0: -5 gives 0, and so does
        // +infinity, not the maximum.
        float clamped = std::isfinite(a.value) ? std::clamp(a.value, 0.0f, ParticleSystem::MAX_EMISSION_RATE) : 0.0f;
        Log::Warning("VisualEffect on \"{}\": event \"{}\": SetRate value {} is out of range; clamped to {}", GetName(),
                     e.name, a.value, clamped);
        a.value = clamped;
      }
    }
  }
}

void VisualEffect::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v("_events", _events);
  // Values are checked only after a read has filled them; writing leaves them untouched.
  if (v.IsReading()) Validate();
}

}  // namespace engine
