/*
 * Plays the game by queueing touches from a small state machine that OnUpdate advances once a
 * frame. Outside a level it presses the home screen or lifts a finger still down; in Play it
 * presses, moves, then steers the aim line until the ray hits the chosen person. Target chooses
 * that person by state, and Queue is the one way out to the game. The phase, the finger's position
 * and the wait carry over between frames.
 */
#include "app/highnoon/AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Lifecycle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "framework/level/LevelManager.h"
#include "game/MainGameManager.h"
#include "game/people/BadPeople.h"
#include "game/people/GoodPeople.h"

namespace app {

namespace {

using framework::ELevelState;

game::MainGameManager* Manager() {
  return game::MainGameManager::HasInstance(true) ? game::MainGameManager::Instance() : nullptr;
}

}  // namespace

void AutoPlayer::Attach(bool win) {
  engine::TypeRegistry::Register<AutoPlayer>();
  // _win is set while the lifecycle is suspended, before ActivateTree runs on the new object.
  engine::Lifecycle::Suspend();
  auto* player = engine::SceneObject::Create("AutoPlayer")->AddComponent<AutoPlayer>();
  player->_win = win;
  engine::Lifecycle::Resume();
  engine::Lifecycle::ActivateTree(player->GetSceneObject());
}

void AutoPlayer::Queue(int action, engine::Vector2 at) {
  engine::Input::QueueEvent({engine::EPointerSource::Touch, 0, static_cast<engine::EPointerAction>(action), at});
}

engine::Component* AutoPlayer::Target() const {
  game::MainGameManager* manager = Manager();
  game::PeopleGenerator* generator = manager ? manager->GetPeopleGenerator() : nullptr;
  if (!generator) return nullptr;
  if (_win) {
    // Takes the first match in the generator's order, not the nearest.
    for (const auto& b : generator->GetBadPeoples())
      if (b && b->GetState() == game::BadPeople::EState::Chase) return b.Get();
  } else {
    for (const auto& g : generator->GetGoodPeoples())
      if (g && (g->GetState() == game::GoodPeople::EState::Run || g->GetState() == game::GoodPeople::EState::Rest))
        return g.Get();
  }
  return nullptr;
}

void AutoPlayer::OnUpdate() {
  framework::LevelManager* level = framework::LevelManager::Instance();
  game::MainGameManager* manager = Manager();
  game::Cowboy* cowboy = manager ? manager->GetCowboy() : nullptr;
  if (!cowboy) return;
  const engine::Vector2 screen(static_cast<float>(engine::Screen::Width()),
                               static_cast<float>(engine::Screen::Height()));
  const auto down = static_cast<int>(engine::EPointerAction::Down);
  const auto move = static_cast<int>(engine::EPointerAction::Move);
  const auto up = static_cast<int>(engine::EPointerAction::Up);
  // Nothing is queued during a wait, and unscaled time keeps its length independent of the game's
  // time scale.
  if (_wait > 0.0f) {
    _wait -= engine::Time::UnscaledDeltaTime();
    return;
  }
  if (level->GetState() == ELevelState::Home && _phase == 0) {
    // PLAY, in the middle of the home screen.
    Queue(down, {screen.x * 0.5f, screen.y * 0.4f});
    Queue(up, {screen.x * 0.5f, screen.y * 0.4f});
    _wait = 1.0f;
    return;
  }
  if (level->GetState() != ELevelState::Play) {
    // Leaving Play in the middle of a drag would otherwise leave the finger down.
    if (_phase != 0) Queue(up, _at);
    _phase = 0;
    return;
  }
  switch (_phase) {
    case 0:
      if (engine::Component* target = Target()) {
        // The choice holds for the whole drag; phase 2 does not search again.
        _target = target;
        _at = {screen.x * 0.5f, screen.y * 0.3f};
        Queue(down, _at);
        _phase = 1;
        _frames = 0;
      }
      break;
    case 1:
      if (++_frames >= 18) {
        _at.x += 12.0f;  // past the drag threshold
        Queue(move, _at);
        _phase = 2;
        _frames = 0;
      }
      break;
    case 2: {
      engine::Component* target = _target.Get();
      auto* aim = cowboy->GetPistol() ? cowboy->GetPistol()->GetAimLine() : nullptr;
      // The frame count only advances while target and aim line exist; after 240 such frames the
      // finger is lifted anyway.
      if (!target || !aim || ++_frames > 240) {
        Queue(up, _at);
        _phase = 0;
        _wait = 0.3f;
        break;
      }
      // The collider must sit on the target's own scene object.
      if (aim->IsHit() && aim->Hit().collider && &aim->Hit().collider->GetSceneObject() == &target->GetSceneObject()) {
        Queue(up, _at);
        _phase = 0;
        _wait = 0.35f;
        break;
      }
      // Drag the line towards the target's chest.
      const engine::Vector3 want =
          target->GetTransform().GetPosition() + engine::Vector3(0, 1.1f, 0) - aim->GetTransform().GetPosition();
      const engine::Vector3 have = aim->GetTransform().Forward();
      const float yaw = (std::atan2(want.x, want.z) - std::atan2(have.x, have.z)) * 57.29578f;
      const float pitch =
          (std::atan2(want.y, std::hypot(want.x, want.z)) - std::atan2(have.y, std::hypot(have.x, have.z))) * 57.29578f;
      // Degrees divided by k become pixels, and the floor avoids dividing by zero. With k at 0.2,
      // a yaw error of 10 moves the finger 0.35 * 10 / 0.2 = 17.5 pixels; an error of 20 would
      // give 35 and is clamped to 25.
      const float k = std::max(cowboy->GetRotateSpeedY(), 1e-4f);
      // A hand moves smoothly: a share of the way each frame.
      _at.x += std::clamp(0.35f * yaw / k, -25.0f, 25.0f);
      _at.y += std::clamp(0.35f * pitch / k, -25.0f, 25.0f);
      Queue(move, _at);
      break;
    }
    default:
      break;
  }
}

}  // namespace app
