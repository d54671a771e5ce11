#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"

namespace game {
class MainGameManager;
}

namespace app {

// `highnoon --autoplay win|lose`: a hand that plays the game through the touch screen, for demos
// and the README's pictures. It presses PLAY, then puts a finger down, drags the aim line onto a
// person and lifts it: onto the attackers to win, onto the bystanders to lose (and so reach the
// continue offer). Only touches reach the game, as from a player.
class AutoPlayer : public engine::Component {
  HN_TYPE(AutoPlayer, engine::Component)

  static void Attach(bool win);

 protected:
  void OnUpdate() override;

 private:
  engine::Component* Target() const;
  void Queue(int action, engine::Vector2 at);

  bool _win = true;
  int _phase = 0;  // 0 idle, 1 raising the gun, 2 dragging
  int _frames = 0;
  float _wait = 0.0f;
  engine::Vector2 _at;
  engine::Ref<engine::Component> _target;
};

}  // namespace app
