#include <gtest/gtest.h>

#include "engine/core/PlayerLoop.h"
#include "engine/core/Time.h"
#include "tests/engine/tween/TweenTestSupport.h"

using namespace engine;

class TweenPlayerLoop : public TweenFixture {};

TEST_F(TweenPlayerLoop, InitHooksTheEngineIntoTheLoopOnce) {
  TweenEngine::Init({EEase::Linear, 300});
  TweenEngine::Init({EEase::InQuad, 8});  // already initialised: no change
  EXPECT_TRUE(TweenEngine::IsInitialized());
  EXPECT_EQ(TweenEngine::DefaultEase(), EEase::Linear);
  EXPECT_GE(TweenEngine::Capacity(), 300);

  TweenedFloat x;
  TweenEngine::To(x.Getter(), x.Setter(), 1.0f, 1.0f);
  PlayerLoop::Step(0.25f);
  EXPECT_FLOAT_EQ(x.value, 0.25f);  // moved once per frame, with the default ease set by Init

  // Another world has tweens, settings and a loop of its own; the first one's go on unchanged.
  {
    World other;
    EXPECT_FALSE(TweenEngine::IsInitialized());
    EXPECT_EQ(TweenEngine::ActiveCount(), 0);
    EXPECT_EQ(TweenEngine::DefaultEase(), EEase::OutQuad);
    TweenedFloat y;
    TweenEngine::To(y.Getter(), y.Setter(), 1.0f, 1.0f).SetEase(EEase::Linear);
    PlayerLoop::Step(0.25f);
    EXPECT_EQ(y.writes, 0);  // not initialised there: nothing moves it
    TweenEngine::Init({EEase::Linear, 8});
    PlayerLoop::Step(0.25f);
    EXPECT_FLOAT_EQ(y.value, 0.25f);
    EXPECT_FLOAT_EQ(x.value, 0.25f);
  }
  EXPECT_EQ(TweenEngine::ActiveCount(), 1);
  PlayerLoop::Step(0.25f);
  EXPECT_FLOAT_EQ(x.value, 0.5f);

  TweenEngine::Reset();
  EXPECT_FALSE(TweenEngine::IsInitialized());
  EXPECT_EQ(TweenEngine::DefaultEase(), EEase::OutQuad);
  TweenedFloat z;
  TweenEngine::To(z.Getter(), z.Setter(), 1.0f, 1.0f);
  PlayerLoop::Step(0.25f);
  EXPECT_EQ(z.writes, 0);  // off the loop now
}

TEST_F(TweenPlayerLoop, TimeScaleZeroStopsGameTimeTweensButNotRealTimeOnes) {
  TweenEngine::Init();
  TweenedFloat game;
  TweenedFloat real;
  TweenEngine::To(game.Getter(), game.Setter(), 1.0f, 1.0f).SetEase(EEase::Linear);
  TweenEngine::To(real.Getter(), real.Setter(), 1.0f, 1.0f).SetEase(EEase::Linear).SetUnscaledTime();
  PlayerLoop::Step(0.25f);
  Time::SetTimeScale(0.0f);
  PlayerLoop::StepFrames(2, 0.25f);
  EXPECT_FLOAT_EQ(game.value, 0.25f);
  EXPECT_FLOAT_EQ(real.value, 0.75f);
  Time::SetTimeScale(1.0f);
  PlayerLoop::Step(0.25f);
  EXPECT_FLOAT_EQ(game.value, 0.5f);
  EXPECT_FLOAT_EQ(real.value, 1.0f);
}
