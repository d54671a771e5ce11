#include "game/autoplay/MainGameHooks.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/ui/RectTransform.h"
#include "framework/level/LevelBeginButton.h"
#include "framework/level/LevelCancelToWatchAdsButton.h"
#include "framework/level/LevelHomeButton.h"
#include "framework/level/LevelResumeButton.h"
#include "framework/level/LevelWatchAdsButton.h"
#include "framework/vfx/AutoLineRendererRaycast.h"
#include "game/MainGameManager.h"
#include "game/cowboy/Cowboy.h"
#include "game/cowboy/Pistol.h"

namespace game {

namespace {

MainGameManager* Game() { return MainGameManager::HasInstance(true) ? MainGameManager::Instance() : nullptr; }

framework::AutoLineRendererRaycast* AimLine() {
  MainGameManager* manager = Game();
  Cowboy* cowboy = manager ? manager->GetCowboy() : nullptr;
  Pistol* pistol = cowboy ? cowboy->GetPistol() : nullptr;
  return pistol ? pistol->GetAimLine() : nullptr;
}

// The middle of the first shown button of type T, in pixels.
template <typename T>
std::optional<engine::Vector2> ShownButton(bool last = false) {
  auto buttons = engine::SceneManager::FindObjectsOfType<T>();
  if (last) std::reverse(buttons.begin(), buttons.end());
  for (T* button : buttons) {
    if (!button->GetSceneObject().ActiveInHierarchy()) continue;
    auto* rect = button->GetSceneObject().template GetComponent<engine::RectTransform>();
    if (!rect) continue;
    const engine::Rect r = rect->GetScreenRect();
    if (r.width <= 0.0f || r.height <= 0.0f) continue;
    return engine::Vector2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
  }
  return std::nullopt;
}

// The buttons of the game's screens the bot presses, as a player would find them.
std::optional<engine::Vector2> LocateButton(BotPlayer::EButton button) {
  using EButton = BotPlayer::EButton;
  std::optional<engine::Vector2> at;
  switch (button) {
    case EButton::Begin:
      if (!(at = ShownButton<framework::LevelBeginButton>())) at = ShownButton<framework::LevelResumeButton>();
      break;
    case EButton::Next:
    case EButton::Retry:
      // The next level and another try both start from the home screen.
      if (!(at = ShownButton<framework::LevelHomeButton>(true))) at = ShownButton<framework::LevelBeginButton>();
      break;
    case EButton::Continue:
      at = ShownButton<framework::LevelWatchAdsButton>();
      break;
    case EButton::NoThanks:
      at = ShownButton<framework::LevelCancelToWatchAdsButton>();
      break;
  }
  return at;
}

// The gunslinger as the dump shows him.
StateSnapshot::Gunslinger ReadGunslinger() {
  StateSnapshot::Gunslinger g;
  MainGameManager* manager = Game();
  if (Cowboy* cowboy = manager ? manager->GetCowboy() : nullptr) {
    g.present = true;
    g.state = ToString(cowboy->GetState());
    g.yaw = cowboy->GetTransform().GetEulerAngles().y;
    g.hand = cowboy->GetAngleHand();
  }
  return g;
}

int ReadHearts() {
  MainGameManager* manager = Game();
  return manager ? manager->GetDifficult().AllowGoodPeopleDeadCount - manager->GetGoodPeopleDeadCount() : -1;
}

// The aim as the bot reads it off the screen: where the aim line starts and where it points.
BotPlayer::Pose ReadPose() {
  BotPlayer::Pose pose;
  if (framework::AutoLineRendererRaycast* aim = AimLine()) {
    const engine::Vector3 f = aim->GetTransform().Forward();
    pose.gun = aim->GetTransform().GetPosition();
    pose.yaw = std::atan2(f.x, f.z) * 57.29578f;
    pose.hand = std::atan2(f.y, std::sqrt(f.x * f.x + f.z * f.z)) * 57.29578f;
  }
  return pose;
}

}  // namespace

bool MainGameHooks::Attach(BotPlayer& bot) {
  MainGameManager* manager = Game();
  if (!manager || !manager->GetCowboy() || !manager->GetPeopleGenerator()) return false;
  bot.SetGenerator(manager->GetPeopleGenerator());
  // The game: drags turn the gunslinger and tilt his hand; the finger lifts once the line is on
  // the target, as a player's would.
  DragRules rules;
  rules.degreesPerPixel = std::max(manager->GetCowboy()->GetRotateSpeedY(), 1e-3f);
  rules.minHand = -80.0f;
  rules.maxHand = 80.0f;
  rules.handPerElevation = 1.0f;
  bot.UseDragAim(rules, ReadPose);
  bot.SetAimCheck([](const engine::Component* target) {
    framework::AutoLineRendererRaycast* aim = AimLine();
    return target && aim && aim->IsHit() && aim->Hit().collider &&
           &aim->Hit().collider->GetSceneObject() == &target->GetSceneObject();
  });
  bot.SetButtonLocator(LocateButton);
  return true;
}

void MainGameHooks::Attach(StateDump& dump) {
  dump.SetGunslingerReader(ReadGunslinger);
  dump.SetHeartsReader(ReadHearts);
}

}  // namespace game
