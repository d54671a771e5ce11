/*
 * Feeds hand-built SDL events to SdlInput::HandleEvent and reads the outcome through Input after a
 * player loop step. The fixture passes the window size in points and the drawable size in pixels,
 * so expected positions are doubled and their y counts from the bottom. A true result means the
 * event was taken, which does not imply that it changed any input state.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/PlayerLoop.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"

using namespace engine;

namespace {

class SdlInputTest : public ::testing::Test {
 protected:
  World _world;
  // A 100 x 200 window drawn at twice its size in pixels.
  static bool Send(const SDL_Event& e) { return SdlInput::HandleEvent(e, 100, 200, 200, 400); }
  static SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
  }
};

TEST_F(SdlInputTest, TouchesAndTheLeftButtonBecomeFingersInPixelsFromTheBottomLeft) {
  SDL_Event touch{};
  touch.type = SDL_FINGERDOWN;
  touch.tfinger.fingerId = 42;
  touch.tfinger.x = 0.25f;
  touch.tfinger.y = 0.25f;  // SDL: a quarter down from the top
  EXPECT_TRUE(Send(touch));
  PlayerLoop::Step(0.1f);
  ASSERT_EQ(Input::TouchCount(), 1);
  // 0.25 of 200 is 50 across; 0.25 of 400 is 100 down, which is 300 from the bottom.
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(50, 300));

  touch.type = SDL_FINGERUP;
  Send(touch);
  PlayerLoop::Step(0.1f);
  PlayerLoop::Step(0.1f);
  ASSERT_EQ(Input::TouchCount(), 0);

  EXPECT_TRUE(Send(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 0)));
  EXPECT_TRUE(Send(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 0)));
  PlayerLoop::Step(0.1f);
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  // A mouse position names a whole pixel, so row 0 becomes 400 - 1 - 0 = 399, while a touch
  // fraction is flipped without the 1.
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(20, 399));  // the top row of pixels
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(1));
  EXPECT_EQ(Input::MousePosition(), Vector2(20, 399));
}

TEST_F(SdlInputTest, SdlsMouseCopiesOfTouchesAreDropped) {
  EXPECT_TRUE(Send(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10, SDL_TOUCH_MOUSEID)));
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  EXPECT_FALSE(Send(key));  // not input's business
  PlayerLoop::Step(0.1f);
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButton(0));
}

}  // namespace
