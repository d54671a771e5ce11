/*
 * Tests single tweens: handles, values, timing, control and callbacks. A tween is made from a
 * getter and a setter, or a setter alone with FromTo, is configured by chained calls, and moves
 * only when the engine is updated. A handle names a slot by index and generation, so it goes stale
 * once its tween ends even though the slot is used again. Most expected values come from linear
 * eases and steps that divide the duration evenly, so that they can be checked by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/tween/TweenTestSupport.h"

using namespace engine;

using TweenHandles = TweenFixture;
using TweenValues = TweenFixture;
using TweenTiming = TweenFixture;
using TweenControl = TweenFixture;
using TweenCallbacks = TweenFixture;

TEST_F(TweenHandles, StaleHandlesReadInactiveAndDoNothingOnAReusedSlot) {
  // A default handle belongs to no tween: queries give neutral answers, and the chained setters
  // must still return something to chain on.
  Tween none;
  EXPECT_FALSE(none.IsActive());
  none.Kill(true);
  none.Pause();
  none.SetLoops(-1).SetEase(EEase::Linear).OnComplete([] { FAIL(); });
  EXPECT_EQ(none.Elapsed(), 0.0f);

  TweenedFloat a;
  Tween first = TweenEngine::To(a.Getter(), a.Setter(), 1.0f, 0.5f);
  EXPECT_TRUE(first.IsActive());
  // Two steps of 0.25 reach the duration of 0.5, which ends the tween and frees its slot.
  Step(0.25f, 2);
  EXPECT_EQ(a.value, 1.0f);
  EXPECT_FALSE(first.IsActive());

  TweenedFloat b;
  Tween second = TweenEngine::To(b.Getter(), b.Setter(), 2.0f, 1.0f).SetEase(EEase::Linear);
  ASSERT_EQ(second.Index(), first.Index());  // the finished tween's slot is reused
  // The index alone would let the old handle match the new tween; the generation tells them apart.
  EXPECT_NE(second.Generation(), first.Generation());

  bool staleCallbackRan = false;
  // Had these reached the second tween, the delay of 5 would keep b at 0 in the steps below.
  first.SetLoops(-1).SetDelay(5.0f).OnComplete([&] { staleCallbackRan = true; });
  first.Pause();
  first.Kill();
  EXPECT_TRUE(second.IsActive());
  Step(0.5f);
  EXPECT_FLOAT_EQ(b.value, 1.0f);
  Step(0.5f);
  EXPECT_FLOAT_EQ(b.value, 2.0f);
  EXPECT_FALSE(staleCallbackRan);

  // A killed handle is inactive at once, before its slot is released.
  Tween third = TweenEngine::To(a.Getter(), a.Setter(), 0.0f, 1.0f);
  // Copies name the same tween, so a kill through one shows in the other.
  Tween copy = third;
  third.Kill();
  EXPECT_FALSE(copy.IsActive());
  EXPECT_EQ(TweenEngine::ActiveCount(), 0);

  // Nor does a handle from before a reset match the record that takes its slot afterwards.
  Step(0.1f);  // releases the killed record
  Tween old = TweenEngine::To(a.Getter(), a.Setter(), 0.0f, 1.0f);
  TweenEngine::Reset();
  Tween fresh = TweenEngine::To(a.Getter(), a.Setter(), 0.0f, 1.0f);
  // Reset hands the slots out from the start again, yet generations must not repeat, or old would
  // come alive here.
  ASSERT_EQ(fresh.Index(), old.Index());
  EXPECT_FALSE(old.IsActive());
  old.Kill();
  EXPECT_TRUE(fresh.IsActive());
}

TEST_F(TweenValues, DefaultEaseIsAnEaseOutQuadratic) {
  TweenedFloat x;
  int completions = 0;
  TweenEngine::To(x.Getter(), x.Setter(), 10.0f, 1.0f).OnComplete([&] { ++completions; });
  // 10 x (1 - (1 - t)^2): at t = 0.25 that is 10 x (1 - 0.5625) = 4.375.
  const float expected[] = {4.375f, 7.5f, 9.375f, 10.0f};
  for (float value : expected) {
    Step(0.25f);
    EXPECT_FLOAT_EQ(x.value, value);
  }
  // One step past the end: the count of four writes shows that a finished tween leaves its value
  // alone.
  Step(0.25f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(x.writes, 4);
  EXPECT_EQ(TweenEngine::ActiveCount(), 0);
}

TEST_F(TweenValues, EveryValueKindMovesLinearlyWithALinearEase) {
  int i = 0;
  Vector2 v2;
  Vector3 v3(1, 1, 1);
  Color c = Color::White();
  TweenEngine::To([&] { return i; }, [&](int v) { i = v; }, 5, 1.0f).SetEase(EEase::Linear);
  TweenEngine::To([&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2(2, -4), 1.0f).SetEase(EEase::Linear);
  TweenEngine::To([&] { return v3; }, [&](Vector3 v) { v3 = v; }, Vector3(3, 5, -1), 1.0f).SetEase(EEase::Linear);
  TweenEngine::To([&] { return c; }, [&](const Color& v) { c = v; }, Color(0.5f, 0.5f, 0.5f, 0), 1.0f)
      .SetEase(EEase::Linear);
  Step(0.5f);
  // Steps from 0 to 5, so half way is 2.5; the setter gets a whole number.
  EXPECT_EQ(i, 2);  // 2.5 rounds to the even number
  // The vectors and the colour are moved by component, alpha included: white to (0.5, 0.5, 0.5, 0)
  // passes (0.75, 0.75, 0.75, 0.5).
  EXPECT_EQ(v2, Vector2(1, -2));
  EXPECT_EQ(v3, Vector3(2, 3, 0));
  EXPECT_EQ(c, Color(0.75f, 0.75f, 0.75f, 0.5f));
  Step(0.25f);
  EXPECT_EQ(i, 4);  // 3.75
  Step(0.25f);
  EXPECT_EQ(i, 5);
  EXPECT_EQ(c, Color(0.5f, 0.5f, 0.5f, 0));
}

TEST_F(TweenValues, QuaternionTurnsTheShortWayRound) {
  // Yaw 350 to yaw 10 is 20 degrees apart across 0, so each of the ten steps closes 2 degrees.
  Quaternion q = Quaternion::Euler(0, 350, 0);
  const Quaternion end = Quaternion::Euler(0, 10, 0);
  TweenEngine::To([&] { return q; }, [&](Quaternion v) { q = v; }, end, 1.0f).SetEase(EEase::Linear);
  for (int frame = 1; frame <= 10; ++frame) {
    Step(0.1f);
    // On the 20 degree arc through yaw 0, never the 340 degree one through yaw 180.
    EXPECT_NEAR(Quaternion::Angle(q, end), 20.0f - 2.0f * static_cast<float>(frame), 0.05f) << "frame " << frame;
    // Both ends lie 10 degrees from the identity, and so no point on the short arc is further off;
    // the long way round would break this at once.
    EXPECT_LE(Quaternion::Angle(q, Quaternion::Identity()), 10.05f);
    if (frame == 5) {
      EXPECT_TRUE(Approximately(q, Quaternion::Identity(), 0.05f));
    }
  }
  EXPECT_TRUE(Approximately(q, end));
}

TEST_F(TweenValues, RelativeFromAndFromToChooseTheEnds) {
  TweenedFloat relative{5.0f};
  // Adds 3 to the start of 5, to end at 8. The default ease is left on, so only the end value is
  // checked.
  TweenEngine::To(relative.Getter(), relative.Setter(), 3.0f, 1.0f).SetRelative();
  TweenedFloat from{5.0f};
  // From turns the tween round: it starts at the given 2 and moves to the 5 the variable held.
  TweenEngine::To(from.Getter(), from.Setter(), 2.0f, 1.0f).SetEase(EEase::Linear).From();
  EXPECT_EQ(from.value, 2.0f);  // the start is applied at once
  TweenedFloat relativeFrom{5.0f};
  // With both, the given 3 is an offset for the start: from 5 + 3 = 8 back to 5.
  TweenEngine::To(relativeFrom.Getter(), relativeFrom.Setter(), 3.0f, 1.0f).SetRelative().From();
  EXPECT_EQ(relativeFrom.value, 8.0f);
  float hand = 1.0f;
  // Needs no getter, as both ends are given.
  TweenEngine::FromTo([&](float v) { hand = v; }, 0.0f, -3.0f, 0.6f).SetEase(EEase::Linear);
  Quaternion q = Quaternion::Euler(0, 30, 0);
  // Relative for rotations means turning on from the start: yaw 30 and a further 45 end at 75.
  TweenEngine::To([&] { return q; }, [&](Quaternion v) { q = v; }, Quaternion::Euler(0, 45, 0), 1.0f).SetRelative();

  Step(0.5f);
  EXPECT_FLOAT_EQ(from.value, 3.5f);
  // 0.5 of 0.6 seconds is five sixths of the way to -3.
  EXPECT_FLOAT_EQ(hand, -2.5f);
  Step(0.5f);
  EXPECT_FLOAT_EQ(relative.value, 8.0f);
  EXPECT_FLOAT_EQ(from.value, 5.0f);
  EXPECT_FLOAT_EQ(relativeFrom.value, 5.0f);
  EXPECT_FLOAT_EQ(hand, -3.0f);
  EXPECT_TRUE(Approximately(q, Quaternion::Euler(0, 75, 0)));
}

TEST_F(TweenTiming, DelayWaitsThenReadsTheStartAndCarriesTheRemainder) {
  TweenedFloat x;
  Tween t = TweenEngine::To(x.Getter(), x.Setter(), 10.0f, 1.0f).SetEase(EEase::Linear).SetDelay(0.5f);
  Step(0.25f);
  EXPECT_EQ(x.writes, 0);
  // Elapsed does not count the delay.
  EXPECT_EQ(t.Elapsed(), 0.0f);
  x.value = 4.0f;  // changed during the delay: the tween starts from here
  // The total of 0.75 passes the delay by 0.25, which is not lost: 4 + (10 - 4) x 0.25 = 5.5.
  Step(0.5f);
  EXPECT_FLOAT_EQ(x.value, 5.5f);
  EXPECT_FLOAT_EQ(t.Elapsed(), 0.25f);
  Step(0.75f);
  EXPECT_FLOAT_EQ(x.value, 10.0f);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTiming, LoopModesAtAndBetweenPassBoundaries) {
  struct Case {
    ELoopType type;
    float values[6];  // every half second of three one-second passes
  };
  // On an inner boundary the next pass has already begun, so Restart shows 0 at one second, but
  // the last boundary keeps the end value. Incremental starts each pass where the one before
  // ended, adding 10 every time.
  const Case cases[] = {
      {ELoopType::Restart, {5, 0, 5, 0, 5, 10}},
      {ELoopType::Yoyo, {5, 10, 5, 0, 5, 10}},
      {ELoopType::Incremental, {5, 10, 15, 20, 25, 30}},
  };
  // A pass counts as completed in the very step that reaches its end, the last one included.
  const int stepsCompleted[6] = {0, 1, 1, 2, 2, 3};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    TweenEngine::Reset();
    TweenedFloat x;
    int steps = 0;
    int completions = 0;
    Tween t = TweenEngine::To(x.Getter(), x.Setter(), 10.0f, 1.0f)
                  .SetEase(EEase::Linear)
                  .SetLoops(3, c.type)
                  .OnStepComplete([&] { ++steps; })
                  .OnComplete([&] { ++completions; });
    EXPECT_FLOAT_EQ(t.TotalDuration(), 3.0f);
    for (int i = 0; i < 6; ++i) {
      Step(0.5f);
      EXPECT_FLOAT_EQ(x.value, c.values[i]) << "at " << 0.5f * static_cast<float>(i + 1);
      EXPECT_EQ(steps, stepsCompleted[i]);
    }
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
  }
}

TEST_F(TweenTiming, EndlessLoopsRunOnAndOneFrameCanCrossSeveralPasses) {
  TweenedFloat x;
  int steps = 0;
  Tween t = TweenEngine::To(x.Getter(), x.Setter(), 1.0f, 0.5f)
                .SetEase(EEase::Linear)
                .SetLoops(-1, ELoopType::Yoyo)
                .OnStepComplete([&] { ++steps; });
  EXPECT_TRUE(std::isinf(t.TotalDuration()));
  Step(0.25f, 400);
  EXPECT_TRUE(t.IsActive());
  // 400 x 0.25 is 100 seconds, in passes of 0.5.
  EXPECT_EQ(steps, 200);
  Step(1.125f);  // two whole passes and a quarter of the next (forward) one
  EXPECT_EQ(steps, 202);
  EXPECT_EQ(t.CompletedLoops(), 202);
  // 202 is even, so the yoyo is going forward again; the 0.125 left over is a quarter of a pass.
  EXPECT_FLOAT_EQ(x.value, 0.25f);
}

TEST_F(TweenTiming, ZeroDurationCompletesOnItsFirstFrame) {
  TweenedFloat x;
  int completions = 0;
  // Endless loops of no length could never move time on, so the tween ends after one pass in spite
  // of the -1.
  TweenEngine::To(x.Getter(), x.Setter(), 3.0f, 0.0f).SetLoops(-1).OnComplete([&] { ++completions; });
  Step(0.01f);
  EXPECT_EQ(x.value, 3.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(TweenEngine::ActiveCount(), 0);
}

TEST_F(TweenTiming, GameTimeStopsAtTimeScaleZeroRealTimeRunsOn) {
  TweenedFloat game;
  TweenedFloat real;
  TweenEngine::To(game.Getter(), game.Setter(), 1.0f, 1.0f).SetEase(EEase::Linear);
  TweenEngine::To(real.Getter(), real.Setter(), 1.0f, 1.0f).SetEase(EEase::Linear).SetUnscaledTime();
  // The first argument is game time, the second real time. With no game time passing, the tween is
  // not even written.
  TweenEngine::Update(0.0f, 0.5f);
  EXPECT_EQ(game.writes, 0);
  EXPECT_FLOAT_EQ(real.value, 0.5f);
  TweenEngine::Update(0.25f, 0.25f);
  EXPECT_FLOAT_EQ(game.value, 0.25f);
  EXPECT_FLOAT_EQ(real.value, 0.75f);
}

TEST_F(TweenControl, KillStopsWhereItStandsKillWithCompleteJumpsToTheEnd) {
  std::vector<std::string> log;
  TweenedFloat stopped;
  Tween a = TweenEngine::To(stopped.Getter(), stopped.Setter(), 10.0f, 1.0f)
                .SetEase(EEase::Linear)
                .OnComplete([&] { log.push_back("a complete"); })
                .OnKill([&] { log.push_back("a kill"); });
  TweenedFloat finished;
  Tween b = TweenEngine::To(finished.Getter(), finished.Setter(), 10.0f, 1.0f)
                .OnComplete([&] { log.push_back("b complete"); })
                .OnKill([&] { log.push_back("b kill"); });
  TweenedFloat pulse;
  Tween c = TweenEngine::To(pulse.Getter(), pulse.Setter(), 10.0f, 0.4f)
                .SetEase(EEase::Linear)
                .SetLoops(-1, ELoopType::Yoyo)
                .OnComplete([&] { log.push_back("c complete"); });
  TweenedFloat waiting{2.0f};
  Tween d = TweenEngine::To(waiting.Getter(), waiting.Setter(), 3.0f, 1.0f).SetDelay(10.0f).SetRelative();
  // Puts c 0.1 into its second, backward pass; a is half way, and d still has 9.5 seconds to wait.
  Step(0.5f);

  a.Kill();
  EXPECT_FLOAT_EQ(stopped.value, 5.0f);
  // Kill(true) writes the end value, then runs OnComplete before OnKill, as the log shows.
  b.Kill(true);
  EXPECT_FLOAT_EQ(finished.value, 10.0f);
  c.Complete();  // in the backward pass of an endless yoyo: that pass ends at the start value
  EXPECT_FLOAT_EQ(pulse.value, 0.0f);
  d.Complete();  // still waiting: reads its start, then ends
  // The relative end is worked out from the start read just now: 2 + 3.
  EXPECT_FLOAT_EQ(waiting.value, 5.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"a kill", "b complete", "b kill", "c complete"}));

  // None of the four may move or call back again.
  Step(1.0f);
  EXPECT_FLOAT_EQ(stopped.value, 5.0f);
  EXPECT_EQ(log.size(), 4u);
  EXPECT_EQ(TweenEngine::ActiveCount(), 0);
}

TEST_F(TweenControl, KillByTargetKillAllAndLinks) {
  int owner = 0;
  int other = 0;
  TweenedFloat x;
  TweenEngine::To(x.Getter(), x.Setter(), 1.0f, 1.0f).SetTarget(&owner);
  TweenEngine::To(x.Getter(), x.Setter(), 1.0f, 1.0f).SetTarget(&owner);
  Tween kept = TweenEngine::To(x.Getter(), x.Setter(), 1.0f, 1.0f).SetTarget(&other);
  EXPECT_TRUE(TweenEngine::IsTweening(&owner));
  // Returns how many it ended: the two with this target, though all three drive the same variable.
  EXPECT_EQ(TweenEngine::Kill(&owner), 2);
  EXPECT_FALSE(TweenEngine::IsTweening(&owner));
  EXPECT_TRUE(kept.IsActive());
  EXPECT_EQ(TweenEngine::KillAll(), 1);
  EXPECT_FALSE(kept.IsActive());

  bool alive = true;
  bool killCallbackRan = false;
  TweenedFloat linked;
  Tween t = TweenEngine::To(linked.Getter(), linked.Setter(), 1.0f, 1.0f).SetLink([&] { return alive; }).OnKill([&] {
    killCallbackRan = true;
  });
  Step(0.25f);
  EXPECT_EQ(linked.writes, 1);
  alive = false;  // its object is gone: the tween must not touch it again
  Step(0.25f);
  EXPECT_EQ(linked.writes, 1);
  EXPECT_FALSE(t.IsActive());
  // Ending through a dead link is silent, unlike Kill, which runs OnKill.
  EXPECT_FALSE(killCallbackRan);
}

TEST_F(TweenControl, PausePlayAndQueries) {
  TweenedFloat x;
  Tween t = TweenEngine::To(x.Getter(), x.Setter(), 1.0f, 0.5f).SetEase(EEase::Linear).SetLoops(3).SetDelay(0.25f);
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_FLOAT_EQ(t.Duration(), 0.5f);
  // Three passes of 0.5; the delay is reported apart from it.
  EXPECT_FLOAT_EQ(t.TotalDuration(), 1.5f);
  EXPECT_FLOAT_EQ(t.Delay(), 0.25f);
  // 0.25 goes to the delay, and the other 0.25 brings the first pass half way.
  Step(0.5f);
  t.Pause();
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
  // Three seconds while paused would finish the tween if they counted.
  Step(1.0f, 3);
  EXPECT_FLOAT_EQ(x.value, 0.5f);
  EXPECT_FLOAT_EQ(t.Elapsed(), 0.25f);
  t.Play();
  Step(0.5f);
  // 0.25 from before the pause and 0.5 after it: one whole pass and half of the second, hence 0.5
  // again.
  EXPECT_FLOAT_EQ(t.Elapsed(), 0.75f);
  EXPECT_EQ(t.CompletedLoops(), 1);
  EXPECT_FLOAT_EQ(x.value, 0.5f);
}

TEST_F(TweenCallbacks, KillingAndStartingTweensFromCallbacksDuringAnUpdate) {
  TweenedFloat bx;
  TweenedFloat cx;
  TweenedFloat dx;
  // b and c are declared ahead of a because its callbacks capture them by reference and assign or
  // kill them later.
  Tween b;
  Tween c;
  int dCompletions = 0;
  int dKills = 0;

  TweenedFloat ax;
  // a lasts exactly one step of 0.5, so its update and completion callbacks both run in the first
  // Step.
  Tween a = TweenEngine::To(ax.Getter(), ax.Setter(), 1.0f, 0.5f).OnUpdate([&] { b.Kill(); }).OnComplete([&] {
    c = TweenEngine::To(cx.Getter(), cx.Setter(), 1.0f, 1.0f).SetEase(EEase::Linear);
  });
  b = TweenEngine::To(bx.Getter(), bx.Setter(), 1.0f, 1.0f);
  Tween d = TweenEngine::To(dx.Getter(), dx.Setter(), 1.0f, 1.0f);
  d.OnUpdate([&] { d.Kill(); }).OnComplete([&] { ++dCompletions; }).OnKill([&] { ++dKills; });
  TweenedFloat ex;
  int eCompletions = 0;
  Tween e = TweenEngine::To(ex.Getter(), ex.Setter(), 4.0f, 0.25f).SetLoops(3);
  // The step of 0.5 spans two of the three passes; completing at the end of the first must end the
  // tween once, with no further passes played.
  e.OnStepComplete([&] { e.Complete(); }).OnComplete([&] { ++eCompletions; });

  Step(0.5f);
  EXPECT_EQ(bx.writes, 0);  // killed by a, which runs first, before its own turn
  EXPECT_FALSE(b.IsActive());
  EXPECT_EQ(dx.writes, 1);  // moved once, then killed itself
  EXPECT_EQ(dCompletions, 0);
  EXPECT_EQ(dKills, 1);
  EXPECT_FLOAT_EQ(ex.value, 4.0f);  // completed from inside its first step
  EXPECT_EQ(eCompletions, 1);
  ASSERT_TRUE(c.IsActive());
  EXPECT_EQ(cx.writes, 0);  // created during the update: first moves in the next one
  // a was still in use while its callback made c, so its slot could not be handed out yet.
  EXPECT_NE(c.Index(), a.Index());
  EXPECT_FALSE(a.IsActive());

  Step(0.5f);
  EXPECT_FLOAT_EQ(cx.value, 0.5f);
  // The killed d gets no second kill callback in the next update.
  EXPECT_EQ(dKills, 1);
}

TEST_F(TweenCallbacks, UpdateAndResetFromACallbackAreRefused) {
  LogCapture capture;
  TweenedFloat x;
  TweenedFloat y;
  TweenEngine::To(x.Getter(), x.Setter(), 1.0f, 1.0f).SetEase(EEase::Linear).OnUpdate([] {
    // A nested update would run through the tweens already being updated. It is refused with an
    // error, and so is the Reset; had this second been counted, x and y would both be at 1.
    TweenEngine::Update(1.0f, 1.0f);
    TweenEngine::Reset();
  });
  Tween other = TweenEngine::To(y.Getter(), y.Setter(), 1.0f, 1.0f).SetEase(EEase::Linear);
  Step(0.5f);
  EXPECT_FLOAT_EQ(x.value, 0.5f);
  EXPECT_FLOAT_EQ(y.value, 0.5f);
  EXPECT_TRUE(other.IsActive());
  // One for each refused call, as OnUpdate ran once.
  EXPECT_EQ(capture.Count(ELogLevel::Error), 2);
}
