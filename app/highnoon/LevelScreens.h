#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/level/ELevelState.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace app {

// `highnoon --scene LevelScreens`: the game's screens over a desert backdrop, driven by the real
// level manager. Until the main game manager arrives, this interim driver stands in for it: it
// shows the panel of the level's state, and two test buttons on the play screen shoot a bandit
// (score and progress) or a bystander (a heart), so the whole flow can be clicked through. The ads
// are the program's, the desktop's local ad network. The player's data live in memory for the run.
class LevelScreens : public engine::Component {
  HN_TYPE(LevelScreens, engine::Component)

  static constexpr const char* SCENE = "LevelScreens";
  // Before the scene loads: the in-memory data, the tweens, the driver's type.
  static void Prepare();
  // After it loaded: the backdrop, the test buttons and the driver.
  static void Attach();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Show(framework::ELevelState state);
  void ShootBandit();
  void ShootBystander();
  void ShowHearts();
  void HandleRevived();
  engine::SceneObject* Panel(const char* name) const;

  static constexpr int HEARTS = 3;
  static constexpr int BANDITS = 8;
  int _lost = 0;
  engine::Ref<engine::SceneObject> _root;
};

}  // namespace app
