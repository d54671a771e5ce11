/*
 * Maps level numbers to environment scenes and swaps the additive scene when the type changes.
 * InitCore applies the current level before it subscribes, and level events and manual changes all
 * pass through SetEnvironmentType.
 */
#include "game/arena/EnvironmentManager.h"

#include <cstdio>

#include "engine/core/SceneManager.h"
#include "framework/level/LevelManager.h"

namespace game {

std::string EnvironmentManager::SceneName(EType type) {
  int v = static_cast<int>(type);
  // Rejects None and out-of-range values. Names count from 0 and types from 1, so type 1 gives
  // "Environment_00".
  if (v < 1 || v >= TYPE_COUNT) return {};
  char name[32];
  std::snprintf(name, sizeof name, "Environment_%02d", v - 1);
  return name;
}

EnvironmentManager::EType EnvironmentManager::TypeOfLevel(int level) {
  // Levels below 1 do not occur in play; they map to no environment.
  if (level < 1) return EType::None;
  // Leaves None out of the rotation: level 10 gives type 10, and level 11 gives 1 again.
  constexpr int N = TYPE_COUNT - 1;
  return static_cast<EType>((level - 1) % N + 1);
}

EnvironmentManager::~EnvironmentManager() {
  framework::LevelManager::OnProgressLevelChanged.Remove(_levelSubscription);
}

void EnvironmentManager::InitCore() {
  SetEnvironmentType(TypeOfLevel(framework::LevelManager::Instance()->GetProgressLevel()));
  _levelSubscription =
      framework::LevelManager::OnProgressLevelChanged.Add(this, &EnvironmentManager::HandleProgressLevelChanged);
}

void EnvironmentManager::HandleProgressLevelChanged(int level) { SetEnvironmentType(TypeOfLevel(level)); }

void EnvironmentManager::SetEnvironmentType(EType type) {
  if (type == _type) return;
  if (_type != EType::None) engine::SceneManager::UnloadSceneAsync(SceneName(_type));
  // Stored before the event, so listeners that ask the manager see the new type.
  _type = type;
  if (_type != EType::None) engine::SceneManager::LoadSceneAsync(SceneName(_type), engine::ELoadSceneMode::Additive);
  OnTypeChanged.Raise(type);
}

}  // namespace game
