#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/core/PlayerLoop.h"

namespace engine {

class World;

// The engine's systems: the work a module does once per frame (or per fixed step) for the whole
// world, beside the components' own calls.
enum class ESystem : std::uint8_t {
  WindowEvents,
  Input,
  Keyboard,
  UiEvents,
  GamesServices,
  Physics,
  Navigation,
  Tweens,
  Animation,
  Particles,
  Vibration,
  Audio,
  UiLayout,
  Render,
  Capture,
  Present,
};
inline constexpr std::size_t ENGINE_SYSTEM_COUNT = 16;

// A set of systems, one bit each.
using SystemSet = std::uint32_t;
constexpr SystemSet Needs(ESystem s) { return SystemSet{1} << static_cast<unsigned>(s); }
template <typename... S>
constexpr SystemSet Needs(ESystem first, S... rest) {
  return Needs(first) | Needs(rest...);
}

struct EngineSystem {
  ESystem system;
  const char* name;
  EPlayerLoopPhase phase;
  // Its place in the phase: systems run by ascending order, after the components' calls of the
  // phase. Systems added at run time (PlayerLoop::AddSystem) take their place by the same number,
  // after the table's at an equal one.
  int order;
  // The systems whose work of this frame it reads: the table runs each of them before it.
  SystemSet needs;
  // What of the world it works on. A world that has not made that state yet skips the system.
  const char* state;
};

// Every world's player loop runs these systems, in this order, whatever its modules touched first;
// the module that owns a system gives its work with EngineSystems::Provide. A module that is not
// linked in, or whose state a world never made, costs that world a skipped call per frame.
//
//   phase        order  system          needs
//   EarlyUpdate   -100  WindowEvents
//                  -50  Input           WindowEvents
//                  -45  Keyboard        WindowEvents
//                  -40  UiEvents        Input
//                    0  GamesServices
//   PhysicsStep      0  Physics
//   Update         100  Navigation
//   PostUpdate       0  Tweens
//   Animation        0  Animation
//   LateUpdate     100  Particles       Animation
//                  900  Vibration
//                 1000  Audio
//   Render         -10  UiLayout        UiEvents
//                    0  Render          Animation, UiLayout
//   EndOfFrame     100  Capture         Render
//                  200  Present         Capture
inline constexpr EngineSystem ENGINE_SYSTEMS[ENGINE_SYSTEM_COUNT] = {
    {ESystem::WindowEvents, "WindowEvents", EPlayerLoopPhase::EarlyUpdate, -100, 0,
     "the window's events, in a world holding the window"},
    {ESystem::Input, "Input", EPlayerLoopPhase::EarlyUpdate, -50, Needs(ESystem::WindowEvents),
     "the pointer events and scripted touches queued for the frame"},
    {ESystem::Keyboard, "Keyboard", EPlayerLoopPhase::EarlyUpdate, -45, Needs(ESystem::WindowEvents),
     "the keys queued for the frame"},
    // A touch over the UI is known before any OnUpdate reads touches.
    {ESystem::UiEvents, "UiEvents", EPlayerLoopPhase::EarlyUpdate, -40, Needs(ESystem::Input), "the event systems"},
    {ESystem::GamesServices, "GamesServices", EPlayerLoopPhase::EarlyUpdate, 0, 0, "the games services client"},
    {ESystem::Physics, "Physics", EPlayerLoopPhase::PhysicsStep, 0, 0, "the physics world"},
    // After OnUpdate, so that agents move toward the destinations set this frame.
    {ESystem::Navigation, "Navigation", EPlayerLoopPhase::Update, 100, 0, "the navigation world and its crowd"},
    {ESystem::Tweens, "Tweens", EPlayerLoopPhase::PostUpdate, 0, 0, "the tween pool, once the tween engine is set up"},
    {ESystem::Animation, "Animation", EPlayerLoopPhase::Animation, 0, 0, "the enabled animators"},
    // After OnLateUpdate, so that a system sees where its object ended up this frame.
    {ESystem::Particles, "Particles", EPlayerLoopPhase::LateUpdate, 100, Needs(ESystem::Animation),
     "the particle systems"},
    // A pattern the platform cannot play by itself (a controller's rumble) moves on once a frame.
    {ESystem::Vibration, "Vibration", EPlayerLoopPhase::LateUpdate, 900, 0, "the world's vibrator, once asked for"},
    {ESystem::Audio, "Audio", EPlayerLoopPhase::LateUpdate, 1000, 0, "the audio device and its sources"},
    {ESystem::UiLayout, "UiLayout", EPlayerLoopPhase::Render, -10, Needs(ESystem::UiEvents),
     "the canvases: layout and batching"},
    {ESystem::Render, "Render", EPlayerLoopPhase::Render, 0, Needs(ESystem::Animation, ESystem::UiLayout),
     "the graphics device, once started"},
    {ESystem::Capture, "Capture", EPlayerLoopPhase::EndOfFrame, 100, Needs(ESystem::Render),
     "the screen captures asked for"},
    {ESystem::Present, "Present", EPlayerLoopPhase::EndOfFrame, 200, Needs(ESystem::Capture),
     "the graphics device, once started"},
};

namespace detail {
constexpr bool RunsBefore(const EngineSystem& a, const EngineSystem& b) {
  return a.phase < b.phase || (a.phase == b.phase && a.order < b.order);
}
// Rows in the order of ESystem and in the order they run (by phase, then by order, distinct within
// a phase so that no order depends on which module came first), and every need run before the
// system that needs it.
constexpr bool TableHolds() {
  for (std::size_t i = 0; i < ENGINE_SYSTEM_COUNT; ++i) {
    const EngineSystem& row = ENGINE_SYSTEMS[i];
    if (static_cast<std::size_t>(row.system) != i) return false;
    if (i > 0 && !RunsBefore(ENGINE_SYSTEMS[i - 1], row)) return false;
    for (std::size_t j = 0; j < ENGINE_SYSTEM_COUNT; ++j) {
      const EngineSystem& other = ENGINE_SYSTEMS[j];
      if (j != i && other.phase == row.phase && other.order == row.order) return false;
      if ((row.needs & Needs(other.system)) && !RunsBefore(other, row)) return false;
    }
  }
  return true;
}
}  // namespace detail
static_assert(detail::TableHolds(),
              "ENGINE_SYSTEMS: rows out of place or order, equal orders in a phase, or a need run late");

class EngineSystems {
 public:
  // A system's work in a world; it finds its state there and returns when the world has none.
  using Work = void (*)(World&);

  // Gives the work of `system` (once per process, by its module, from a static initialiser).
  static bool Provide(ESystem system, Work work);
  // Runs `system` in `world` if its module provided it.
  static void Run(ESystem system, World& world);
  static const EngineSystem& Row(ESystem system) { return ENGINE_SYSTEMS[static_cast<std::size_t>(system)]; }
  static std::span<const EngineSystem> All() { return ENGINE_SYSTEMS; }
};

}  // namespace engine
