#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace engine {
class Camera;
class Text;
}  // namespace engine

namespace framework {
class AutoLineRendererRaycast;
class TouchDragger;
}  // namespace framework

namespace game {
class PeopleGenerator;
}

namespace app {

// `highnoon --scene PeopleSandbox [--arena N]`: the people generator in Play on arena N (0 .. 9),
// with the aim line and a free camera. Hold the finger (the mouse) to aim from the gunslinger's
// spot at what is under it and lift to shoot: the person the line hits dies (through IPeople).
// Keys: Space wins the level (attackers die, bystanders dance), Return loses it, R starts again,
// P pauses, 0-9 change the arena, Left/Right turn the camera round the arena, Up/Down move it in
// and out, Tab switches between the game's camera and a view from above.
// `--scene PeopleSandboxDance` wins the level by itself after DANCE_AFTER seconds.
class PeopleSandbox : public engine::Component {
  HN_TYPE(PeopleSandbox, engine::Component)

  static constexpr float DANCE_AFTER = 12.0f;
  // The gunslinger's gun, where the aim line starts.
  static constexpr engine::Vector3 GUN{-6.75f, 1.35f, 29.6f};

  // Registers the type and its scenes; `arena` (0 .. 9) is where they start.
  static void Register(int arena);

  int _arena = 0;
  bool _dance = false;

 protected:
  void OnCreate() override;
  void OnUpdate() override;

 private:
  void Start();
  void Aim();
  void Fire();
  void MoveCamera();
  void UpdateLabel();

  engine::Ref<framework::TouchDragger> _dragger;
  engine::Ref<framework::AutoLineRendererRaycast> _aimLine;
  engine::Ref<game::PeopleGenerator> _generator;
  engine::Ref<engine::Camera> _camera;
  engine::Ref<engine::Text> _label;
  engine::Ref<engine::Text> _status;
  bool _wasTouch = false;
  bool _overview = false;
  float _yaw = 0.0f;
  float _distance = 0.0f;
  float _time = 0.0f;
  int _shots = 0;
};

}  // namespace app
