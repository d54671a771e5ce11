#pragma once
#include <cstdint>
#include <functional>

namespace engine {

// The phases of one frame, in the order they run.
enum class EPlayerLoopPhase {
  EarlyUpdate,  // scene loads finishing, input read
  PhysicsStep,  // per fixed step: components' OnPhysicsStep, then the physics worlds step
  Update,       // OnStart of new components, then OnUpdate
  PostUpdate,   // routines resumed, tweens advanced
  Animation,    // animators evaluate
  LateUpdate,   // OnLateUpdate
  Render,       // cameras draw
  EndOfFrame,   // end-of-frame waits, queued destruction
};

using PlayerLoopHandle = std::uint64_t;

// Drives the current world's frames. A window build runs it on the real clock; tests and the headless build step it by
// hand with chosen frame times. Every world's loop runs the engine's systems, from the table in
// EngineSystems.h; programs and tests may add systems of their own. Within a phase systems run by
// ascending order value, then by the order in which they were added (the table's first).
class PlayerLoop {
 public:
  using System = std::function<void()>;

  static PlayerLoopHandle AddSystem(EPlayerLoopPhase phase, System system, int order = 0);
  static void RemoveSystem(PlayerLoopHandle handle);

  // Runs one frame whose real duration is `realDeltaSeconds`, on the virtual clock.
  static void Step(float realDeltaSeconds);
  // Runs `frames` frames of `realDeltaSeconds` each.
  static void StepFrames(int frames, float realDeltaSeconds);
  // Runs frames until `seconds` of virtual real time have passed.
  static void StepSeconds(float seconds, float realDeltaSeconds);

  // The frame rate the real-clock runner aims at; -1 runs as fast as it can.
  static int TargetFrameRate();
  static void SetTargetFrameRate(int fps);

  // Quit requested by the game or the window.
  static void RequestQuit();
  static bool QuitRequested();

  // Runs frames on the real clock until quit is requested (or `maxFrames` frames when above 0),
  // each through `step` (Step itself, or a caller's wrapper that times it).
  static void Run(int maxFrames = 0, void (*step)(float) = nullptr);
};

}  // namespace engine
