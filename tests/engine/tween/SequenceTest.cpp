/*
 * Tests how sequences place their elements in time and pass control on to them. Tweens, intervals,
 * callbacks and other sequences are added to a Sequence, which then drives them from its own clock
 * as the fixture's Step advances the engine. The timeline tests compare values with hand-worked
 * times; the control tests kill, complete and misuse sequences and the tweens inside them.
 * Elements must be added before the first step, since a started sequence takes no more.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/tween/TweenTestSupport.h"

using namespace engine;

using SequenceTimeline = TweenFixture;
using SequenceControl = TweenFixture;

namespace {
// A linear ease makes the expected value a plain fraction of the time passed, so the tables can be
// worked out by hand.
Tween Linear(TweenedFloat& x, float end, float duration) {
  return TweenEngine::To(x.Getter(), x.Setter(), end, duration).SetEase(EEase::Linear);
}
}  // namespace

TEST_F(SequenceTimeline, AppendJoinInsertIntervalsAndCallbacksLandWhereTheySay) {
  TweenedFloat a, b, c, d;
  int callbacks = 0;
  int completions = 0;
  float callbackTime = -1.0f;
  Sequence s = TweenEngine::CreateSequence();
  s.Append(Linear(a, 1, 1.0f))   // [0, 1]
      .Join(Linear(b, 1, 0.5f))  // [0, 0.5]
      .AppendInterval(0.5f)      // nothing in [1, 1.5]
      .AppendCallback([&] {      // at 1.5
        ++callbacks;
        // Reads the sequence's clock from within its own callback, where it must stand at the
        // callback's place in the timeline.
        callbackTime = s.Elapsed();
      })
      .Append(Linear(c, 1, 0.5f))         // [1.5, 2]
      .Insert(0.25f, Linear(d, 1, 0.5f))  // [0.25, 0.75]
      .PrependInterval(0.5f);             // everything half a second later
  s.OnComplete([&] { ++completions; });
  // The last append ends at 2, and the prepended interval adds 0.5.
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);

  struct Row {
    float a, b, c, d;
  };
  // One row for each step of 0.25, taken after it. Subtract 0.5 from the time to find the place in
  // the layout above: at 1.0 that is 0.5, so a is half way, b has ended and d is half way through
  // [0.25, 0.75].
  const Row rows[] = {
      {0, 0, 0, 0},         // 0.25
      {0, 0, 0, 0},         // 0.5: a and b start here
      {0.25f, 0.5f, 0, 0},  // 0.75: so does d
      {0.5f, 1, 0, 0.5f},   // 1.0
      {0.75f, 1, 0, 1},     // 1.25
      {1, 1, 0, 1},         // 1.5
      {1, 1, 0, 1},         // 1.75
      {1, 1, 0, 1},         // 2.0: the callback, c starts
      {1, 1, 0.5f, 1},      // 2.25
      {1, 1, 1, 1},         // 2.5: done
  };
  for (int i = 0; i < 10; ++i) {
    Step(0.25f);
    SCOPED_TRACE(0.25f * static_cast<float>(i + 1));
    EXPECT_FLOAT_EQ(a.value, rows[i].a);
    EXPECT_FLOAT_EQ(b.value, rows[i].b);
    EXPECT_FLOAT_EQ(c.value, rows[i].c);
    EXPECT_FLOAT_EQ(d.value, rows[i].d);
    // Row 7 is time 2.0, the callback's 1.5 moved by the prepended half second.
    EXPECT_EQ(callbacks, i >= 7 ? 1 : 0);
  }
  EXPECT_FLOAT_EQ(callbackTime, 2.0f);
  EXPECT_EQ(d.writes, 3);  // 0.75, 1.0, 1.25: a finished element is not written again
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(s.IsActive());
  // A step past the end must not fire the callback or the completion again.
  Step(1.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(callbacks, 1);
}

TEST_F(SequenceTimeline, AnAppendedTweenStartsFromWhereThePreviousOneEnded) {
  std::vector<std::string> log;
  TweenedFloat x;
  Sequence s = TweenEngine::CreateSequence();
  s.Append(Linear(x, 5, 1.0f).OnComplete([&] {
     log.push_back("first complete");
   })).Append(Linear(x, 8, 1.0f).OnUpdate([&] { log.push_back("second at " + std::to_string(x.value)); }));
  Step(1.5f);
  // Half a second into the second tween: 5 + 3 x 0.5. Had it read its start when it was made, it
  // would run from 0 and give 4.
  EXPECT_FLOAT_EQ(x.value, 6.5f);

  // One long frame still plays every element in order.
  TweenedFloat y;
  Sequence jump = TweenEngine::CreateSequence();
  jump.Append(Linear(y, 5, 1.0f)).Append(Linear(y, 8, 1.0f));
  // Three seconds cover both one-second tweens in one frame; y can reach 8 only if the second one
  // is played as well.
  Step(3.0f);
  EXPECT_FLOAT_EQ(y.value, 8.0f);
  EXPECT_FALSE(jump.IsActive());
  EXPECT_EQ(log.front(), "first complete");
}

TEST_F(SequenceTimeline, NestedSequencesAndEmptyOnes) {
  TweenedFloat x, y, z;
  Sequence inner = TweenEngine::CreateSequence();
  inner.Append(Linear(x, 1, 1.0f)).Append(Linear(y, 1, 1.0f));
  Sequence outer = TweenEngine::CreateSequence();
  // The inner sequence takes [0.5, 2.5], and Join puts z at its start, so z runs in [0.5, 1].
  outer.AppendInterval(0.5f).Append(inner).Join(Linear(z, 1, 0.5f));
  EXPECT_FLOAT_EQ(outer.Duration(), 2.5f);
  Step(1.0f);
  EXPECT_FLOAT_EQ(x.value, 0.5f);
  EXPECT_FLOAT_EQ(z.value, 1.0f);
  // No write at all, not even of the start value, before the tween's turn.
  EXPECT_EQ(y.writes, 0);
  // The outer clock is at 2.0 and the inner one at 1.5, half way through y.
  Step(1.0f);
  EXPECT_FLOAT_EQ(y.value, 0.5f);
  EXPECT_TRUE(inner.IsActive());
  Step(0.5f);
  EXPECT_FALSE(inner.IsActive());

  int completions = 0;
  // With nothing to play, an empty sequence still completes, on its first update.
  TweenEngine::CreateSequence().OnComplete([&] { ++completions; });
  Step(0.1f);
  EXPECT_EQ(completions, 1);
}

TEST_F(SequenceTimeline, LoopedSequencesRestartOrPlayBackwards) {
  struct Case {
    ELoopType type;
    int loops;
    float aAtTwoAndAHalf, bAtTwoAndAHalf;
    float aAtEnd, bAtEnd;
    int callbacks;  // an inner callback fires on forward passes only
  };
  // At 2.5 seconds the two-second sequence is 0.5 into its second pass. Restart has put b back to
  // 0 and a at 0.5; Yoyo runs back from the end and stands at 1.5, with a still at 1 and b at 0.5.
  // Yoyo with three passes goes forward twice, hence two callbacks.
  const Case cases[] = {
      {ELoopType::Restart, 2, 0.5f, 0.0f, 1, 1, 2},
      {ELoopType::Yoyo, 2, 1.0f, 0.5f, 0, 0, 1},
      {ELoopType::Yoyo, 3, 1.0f, 0.5f, 1, 1, 2},
      {ELoopType::Incremental, 2, 0.5f, 0.0f, 1, 1, 2},  // played as Restart
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " x" << c.loops);
    // Clears what the last round left, as a and b are new variables in each round.
    TweenEngine::Reset();
    TweenedFloat a, b;
    int callbacks = 0;
    int steps = 0;
    int completions = 0;
    Sequence s = TweenEngine::CreateSequence();
    s.Append(Linear(a, 1, 1.0f)).Append(Linear(b, 1, 1.0f)).InsertCallback(0.5f, [&] { ++callbacks; });
    s.SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completions; });
    Step(0.5f, 5);
    EXPECT_FLOAT_EQ(a.value, c.aAtTwoAndAHalf);
    EXPECT_FLOAT_EQ(b.value, c.bAtTwoAndAHalf);
    // A pass takes four steps of 0.5, and five are already done: three more for two loops, seven
    // for three.
    Step(0.5f, 4 * c.loops - 5);
    EXPECT_FLOAT_EQ(a.value, c.aAtEnd);
    EXPECT_FLOAT_EQ(b.value, c.bAtEnd);
    EXPECT_EQ(callbacks, c.callbacks);
    EXPECT_EQ(steps, c.loops);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(s.IsActive());
  }
}

TEST_F(SequenceControl, KillStopsEverythingWhereItStandsKillWithCompletePlaysToTheEnd) {
  TweenedFloat a, b;
  int kills = 0;
  int completions = 0;
  Tween first = Linear(a, 1, 1.0f);
  Sequence s = TweenEngine::CreateSequence().OnKill([&] { ++kills; }).Append(first).Append(Linear(b, 1, 1.0f));
  s.OnComplete([&] { ++completions; });
  Step(0.5f);
  s.Kill();
  // Killing a sequence ends the tweens inside it too, including the one that was running.
  EXPECT_FALSE(first.IsActive());
  Step(1.0f, 3);
  EXPECT_FLOAT_EQ(a.value, 0.5f);
  EXPECT_EQ(b.writes, 0);
  // The kill callback ran once, and a plain kill is no completion.
  EXPECT_EQ((std::pair{kills, completions}), (std::pair{1, 0}));

  TweenedFloat c, d;
  int innerCompletions = 0;
  int callbacks = 0;
  completions = 0;
  Sequence t = TweenEngine::CreateSequence()
                   .Append(Linear(c, 1, 1.0f).OnComplete([&] { ++innerCompletions; }))
                   .AppendCallback([&] { ++callbacks; })
                   .Append(Linear(d, 1, 1.0f).OnComplete([&] { ++innerCompletions; }))
                   .OnComplete([&] { ++completions; });
  Step(0.5f);
  // Called half way through c: the rest is played in order, so d reaches its end and the callback
  // between them fires as well.
  t.Complete();
  EXPECT_FLOAT_EQ(c.value, 1.0f);
  EXPECT_FLOAT_EQ(d.value, 1.0f);
  EXPECT_EQ(innerCompletions, 2);
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(SequenceControl, NestedTweensOfAGoneObjectAreSkippedAndTheSequenceGoesOn) {
  TweenedFloat a, b, c;
  bool alive = true;
  int owner = 0;
  int completions = 0;
  Sequence s = TweenEngine::CreateSequence();
  // Three tweens side by side: one depends on a link, one carries a target, and c has neither, to
  // show that the sequence itself goes on.
  s.Append(Linear(a, 1, 1.0f).SetLink([&] { return alive; }))
      .Join(Linear(b, 1, 1.0f).SetTarget(&owner))
      .Join(Linear(c, 1, 1.0f))
      .OnComplete([&] { ++completions; });
  Step(0.25f);
  alive = false;
  // Killing by target reaches a tween inside a sequence, whereas Kill on such a tween's own handle
  // is refused.
  EXPECT_EQ(TweenEngine::Kill(&owner), 1);
  EXPECT_FALSE(TweenEngine::IsTweening(&owner));
  // Carries the clock past the one-second end; a and b must stay at the 0.25 they had reached.
  Step(1.0f);
  EXPECT_FLOAT_EQ(a.value, 0.25f);
  EXPECT_FLOAT_EQ(b.value, 0.25f);
  EXPECT_FLOAT_EQ(c.value, 1.0f);
  EXPECT_EQ(completions, 1);
}

TEST_F(SequenceControl, MisuseIsLoggedAndIgnored) {
  LogCapture capture;
  TweenedFloat x;
  Tween a = Linear(x, 1, 1.0f);
  Sequence s = TweenEngine::CreateSequence();
  s.Append(a);
  Sequence other = TweenEngine::CreateSequence();
  other.Append(a);  // already in s
  // A sequence cannot hold itself.
  other.Append(other);
  Tween killed = Linear(x, 1, 1.0f);
  killed.Kill();
  other.Append(killed);
  other.Append(Linear(x, 1, 0.5f).SetLoops(-1));  // cut to one pass, with a warning
  // Only the last append was taken; the three refused ones added no time and logged one error
  // each.
  EXPECT_FLOAT_EQ(other.Duration(), 0.5f);
  EXPECT_EQ(capture.Count(ELogLevel::Error), 3);

  // A tween in a sequence is driven by it, so Pause and Kill on its own handle only log a warning
  // each.
  a.Pause();  // belongs to s
  a.Kill();
  EXPECT_TRUE(a.IsActive());
  EXPECT_TRUE(a.IsInSequence());
  Step(0.25f);
  s.Append(Linear(x, 1, 1.0f));  // s has started
  // The late append is refused with the fourth error, and the length stays that of a alone.
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
  EXPECT_EQ(capture.Count(ELogLevel::Error), 4);
  // The cut loop count, the Pause and the Kill.
  EXPECT_EQ(capture.Count(ELogLevel::Warning), 3);
}
