#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"

namespace engine {

class FieldVisitor;
class ParticleSystem;

// What an event does to the particle systems it targets.
enum class EVisualEffectAction {
  None = 0,      // skipped (what an unknown action in a file reads as)
  Burst = 1,     // emit `count` particles now
  Play = 2,      // start the systems' cycles
  Stop = 3,      // end emission, live particles play out
  Clear = 4,     // remove the live particles
  SetRate = 5,   // emission rate over time = `value`
  SetColor = 6,  // start colour = `color`
  SetSize = 7,   // start size = `value`
  SetSpeed = 8,  // start speed = `value`
};
HN_ENUM_NAMES(EVisualEffectAction, None, Burst, Play, Stop, Clear, SetRate, SetColor, SetSize, SetSpeed)

struct VisualEffectAction {
  EVisualEffectAction action = EVisualEffectAction::None;
  // The name of the object whose particle system it targets; empty: every system of the effect.
  std::string target;
  int count = 0;
  float value = 0.0f;
  Color color = Color::White();
  void Fields(FieldVisitor& v);
};

// A name and what it starts.
struct VisualEffectEvent {
  std::string name;
  std::vector<VisualEffectAction> actions;
  void Fields(FieldVisitor& v);
};

// A visual effect with named events over the particle systems of its object and the objects below
// it. The effect's file binds each event name to bursts and attribute changes; `SendEvent` runs
// them. The systems simulate and draw as usual.
class VisualEffect : public Component {
  HN_TYPE(VisualEffect, Component)

  static constexpr const char* PLAY_EVENT = "OnPlay";
  static constexpr const char* STOP_EVENT = "OnStop";

  // Runs the actions bound to `name`; false, with a warning, when nothing is bound to it.
  bool SendEvent(std::string_view name);
  bool HasEvent(std::string_view name) const;
  // Sends "OnPlay" when the file binds it, else plays every system.
  void Play();
  // Ends the emission of every system; live particles play out.
  void Stop();
  // Removes every live particle.
  void Reinit();
  int AliveParticleCount() const;
  bool IsAlive() const;

  std::vector<VisualEffectEvent>& Events() { return _events; }

  void Fields(FieldVisitor& v) override;

 private:
  template <typename F>
  void ForEachSystem(const std::string& target, F&& f) const;
  void Validate();

  std::vector<VisualEffectEvent> _events;
};

}  // namespace engine
