#pragma once
#include <memory>

#include "engine/core/Component.h"

namespace engine {
class Text;
class SceneObject;
}  // namespace engine

namespace app {

// Shows the ten arenas from the game's camera spot until the game itself takes over: keys Left and
// Right (or a tap on the left or right half of the screen) step through them, 0-9 jump to one, N
// lays the navigation mesh and the sampled positions over the arena.
class EnvironmentViewer : public engine::Component {
  HN_TYPE(EnvironmentViewer, engine::Component)

  // The game's camera: behind and above the gunslinger's spot (-7, 0, 29), looking into the arena.
  static constexpr float CAMERA_X = -7.0f, CAMERA_Y = 6.5f, CAMERA_Z = 23.5f;
  static constexpr float LOOK_Y = 0.0f, LOOK_Z = 41.0f;

  void Show(int index);
  int Index() const { return _index; }
  void SetOverlay(bool on);
  bool Overlay() const { return _overlay; }

  int _index = 0;
  bool _overlay = false;

 protected:
  void OnCreate() override;
  void OnUpdate() override;

 private:
  void BuildOverlay();
  void UpdateLabel();

  engine::Ref<engine::Text> _label;
  engine::Ref<engine::Text> _shadow;
  engine::Ref<engine::SceneObject> _overlayRoot;
};

}  // namespace app
