#pragma once
#include <chrono>

#include "engine/core/Component.h"

namespace framework {

// Applies the application-wide defaults when created: 60 frames per second, no screen sleep, a
// seed for the shared random generator, the multi-touch setting, the tweening engine and the
// main-thread dispatcher.
class DefaultConfig : public engine::Component {
  HN_TYPE(DefaultConfig, engine::Component)

  static constexpr int TARGET_FRAME_RATE = 60;

  // year + month + day + hour + minute + second + millisecond of a UTC time.
  static int SeedOf(std::chrono::system_clock::time_point utc);

  void Fields(engine::FieldVisitor& v) override;

  // First of a scene coming up: the defaults are in force before any manager is created.
  static constexpr int EXECUTION_ORDER = -2000;
  int ExecutionOrder() const override { return EXECUTION_ORDER; }

  bool _multiTouchEnabled = false;

 protected:
  void OnCreate() override;
};

}  // namespace framework
