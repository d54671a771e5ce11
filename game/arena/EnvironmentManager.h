#pragma once
#include <string>

#include "engine/core/Event.h"
#include "framework/singleton/MonoSingleton.h"

namespace game {

// Keeps exactly one environment scene loaded on top of the main scene, chosen by the level number
// (ten in rotation), and announces every change.
class EnvironmentManager : public framework::MonoSingleton<EnvironmentManager> {
  HN_TYPE(EnvironmentManager, framework::MonoSingleton<EnvironmentManager>)

  enum class EType {
    None = 0,
    Environment_00 = 1,
    Environment_01 = 2,
    Environment_02 = 3,
    Environment_03 = 4,
    Environment_04 = 5,
    Environment_05 = 6,
    Environment_06 = 7,
    Environment_07 = 8,
    Environment_08 = 9,
    Environment_09 = 10,
  };
  static constexpr int TYPE_COUNT = 11;  // None included

  // The scene name of a type ("Environment_00" ...); empty for None.
  static std::string SceneName(EType type);
  // ((level - 1) mod 10) + 1 for level >= 1; None below.
  static EType TypeOfLevel(int level);

  // Raised in the frame of the request, before the new scene has finished loading (to the listeners
  // of the manager's own world).
  static inline engine::StaticEvent<EType> OnTypeChanged;

  // The property Type (named apart from the reflected GetType of every object).
  EType GetEnvironmentType() const { return _type; }
  // Unloads the current scene (asynchronously), loads the new one added to the others, announces it.
  // Setting the current type does nothing.
  void SetEnvironmentType(EType type);
  void ManualChange(EType type) { SetEnvironmentType(type); }

  ~EnvironmentManager() override;

 protected:
  void InitCore() override;

 private:
  void HandleProgressLevelChanged(int level);

  EType _type = EType::None;
  engine::EventHandle _levelSubscription = 0;
};

}  // namespace game
