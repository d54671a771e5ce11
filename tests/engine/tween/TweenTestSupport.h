#pragma once
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/tween/TweenEngine.h"

// Every tween test starts from an empty engine in a world of its own and steps it by hand.
class TweenFixture : public ::testing::Test {
 protected:
  engine::World _world;

  // `frames` updates of `seconds` each, game and real time alike.
  static void Step(float seconds, int frames = 1) {
    for (int i = 0; i < frames; ++i) engine::TweenEngine::Update(seconds, seconds);
  }
};

// A float that tweens read and write, counting the writes.
struct TweenedFloat {
  float value = 0.0f;
  int writes = 0;
  auto Getter() {
    return [this] { return value; };
  }
  auto Setter() {
    return [this](float v) {
      value = v;
      ++writes;
    };
  }
};
