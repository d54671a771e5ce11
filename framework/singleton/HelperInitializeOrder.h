#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "framework/singleton/MonoInitializer.h"

namespace framework {

// Initialises the managers in a fixed order when it is created, then the further initialisers of
// `_anothers` in array order. Managers join the list by registering their class with their place.
class HelperInitializeOrder : public engine::Component {
  HN_TYPE(HelperInitializeOrder, engine::Component)

  // The places of the framework's managers in the fixed order.
  static constexpr int USER_DATA_MANAGER = 1;
  static constexpr int LEVEL_MANAGER = 2;
  static constexpr int DIFFICULT_MANAGER = 3;
  static constexpr int VIBRATE_MANAGER = 4;
  static constexpr int AUDIO_MANAGER = 5;
  static constexpr int PARTICLE_MANAGER = 6;
  static constexpr int POPUP_MANAGER = 7;
  static constexpr int SOCIAL_MANAGER = 8;
  static constexpr int CLOUD_SAVE_GAME_MANAGER = 9;
  static constexpr int CLOUD_SYNC_MANAGER = 10;
  static constexpr int ADVERTISE_MANAGER = 11;

  // Puts manager T at `place` of the fixed order (a second registration of T moves it). The
  // registrations are the process's, made once with the libraries' type registrations; the order
  // component of every world follows them, each looking up its own world's managers.
  template <typename T>
  static void RegisterManager(int place) {
    Register(place, T::StaticType().Name(), [] { return static_cast<MonoInitializer*>(T::Instance()); });
  }
  // The registered managers' class names in initialisation order.
  static std::vector<std::string> Order();
  static void ClearRegistrations();

  void Fields(engine::FieldVisitor& v) override;

  // After the defaults and before the managers' own creation steps, so that the fixed order is the
  // order the managers really initialise in, wherever the scene lists them.
  static constexpr int EXECUTION_ORDER = -1000;
  int ExecutionOrder() const override { return EXECUTION_ORDER; }

  std::vector<engine::Ref<MonoInitializer>> _anothers;

 protected:
  void OnCreate() override;

 private:
  static void Register(int place, std::string name, std::function<MonoInitializer*()> lookup);
};

}  // namespace framework
