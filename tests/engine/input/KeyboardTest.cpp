/*
 * Queues key events by hand and steps the player loop to check that a press or a release is
 * reported for one step, while the held state lasts until the release.
 */
#include <gtest/gtest.h>

#include "engine/core/PlayerLoop.h"
#include "engine/core/World.h"
#include "engine/input/Keyboard.h"

using engine::EKey;
using engine::Keyboard;

TEST(Keyboard, PressesAndReleasesLastOneFrame) {
  engine::World world;
  Keyboard::QueueKey(EKey::Right, true);
  engine::PlayerLoop::Step(0.02f);
  EXPECT_TRUE(Keyboard::GetKeyDown(EKey::Right));
  EXPECT_TRUE(Keyboard::GetKey(EKey::Right));
  // No event is queued for this step, so the down edge clears while the key stays held.
  engine::PlayerLoop::Step(0.02f);
  EXPECT_FALSE(Keyboard::GetKeyDown(EKey::Right));
  EXPECT_TRUE(Keyboard::GetKey(EKey::Right));
  Keyboard::QueueKey(EKey::Right, false);
  engine::PlayerLoop::Step(0.02f);
  EXPECT_TRUE(Keyboard::GetKeyUp(EKey::Right));
  EXPECT_FALSE(Keyboard::GetKey(EKey::Right));
  // A press and release within one frame still shows as a press.
  Keyboard::QueueKey(EKey::N, true);
  Keyboard::QueueKey(EKey::N, false);
  engine::PlayerLoop::Step(0.02f);
  EXPECT_TRUE(Keyboard::GetKeyDown(EKey::N));
  EXPECT_FALSE(Keyboard::GetKey(EKey::N));
}
