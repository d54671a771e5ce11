/*
 * Checks the easing curves by properties that hold across the whole enum, then by exact values.
 * The first test visits each curve by index, the second walks the enum in groups of three, so both
 * depend on the order of EEase and on EASE_COUNT. A new curve must keep that layout to be tested
 * rightly.
 */
#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

using engine::Ease;
using engine::EASE_COUNT;
using engine::EEase;

namespace {
// Valid only for 0 to EASE_COUNT - 1, with the enumerators numbered without gaps.
EEase At(int i) { return static_cast<EEase>(i); }
}  // namespace

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
  for (int i = 0; i < EASE_COUNT; ++i) {
    SCOPED_TRACE(Ease::Name(At(i)));
    EXPECT_NEAR(Ease::Evaluate(At(i), 0.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(Ease::Evaluate(At(i), 1.0f), 1.0f, 1e-3f);
    EXPECT_NEAR(Ease::Evaluate(At(i), -1.0f), Ease::Evaluate(At(i), 0.0f), 1e-6f);  // clamped
    EXPECT_NEAR(Ease::Evaluate(At(i), 2.0f), Ease::Evaluate(At(i), 1.0f), 1e-6f);
  }
}

// Each family after Linear is In, Out, InOut: Out mirrors In, and InOut is In then Out squeezed into
// halves (back and elastic use their own overshoot for InOut, as usual).
TEST(Ease, OutMirrorsInAndInOutJoinsThemAtTheMiddle) {
  // Starts past Linear, which has no family; in + 1 is then the Out curve and in + 2 the InOut
  // one.
  for (int in = static_cast<int>(EEase::InSine); in < EASE_COUNT; in += 3) {
    SCOPED_TRACE(Ease::Name(At(in)));
    const bool ownInOut = At(in) == EEase::InBack || At(in) == EEase::InElastic;
    for (float t : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
      float inValue = Ease::Evaluate(At(in), t);
      // With InQuad at 0.3 giving 0.09, OutQuad at 0.7 must give 0.91.
      EXPECT_NEAR(Ease::Evaluate(At(in + 1), 1.0f - t), 1.0f - inValue, 2e-4f) << "t " << t;
      if (ownInOut) continue;
      // First half: InQuad at 0.5 is 0.25, so InOutQuad at 0.25 is 0.125.
      EXPECT_NEAR(Ease::Evaluate(At(in + 2), t * 0.5f), inValue * 0.5f, 2e-3f) << "t " << t;
      // Second half: OutQuad at 0.5 is 0.75, so InOutQuad at 0.75 is 0.5 + 0.375 = 0.875.
      EXPECT_NEAR(Ease::Evaluate(At(in + 2), 0.5f + t * 0.5f), 0.5f + Ease::Evaluate(At(in + 1), t) * 0.5f, 2e-3f)
          << "t " << t;
    }
  }
}

TEST(Ease, KnownValues) {
  struct Case {
    EEase ease;
    float t;
    float expected;
  };
  // Worked by hand: OutQuad at 0.25 is 1 - 0.75 x 0.75 = 0.4375, and OutSine at a third is the
  // sine of 30 degrees.
  const Case cases[] = {
      {EEase::Linear, 0.3f, 0.3f},         {EEase::InQuad, 0.5f, 0.25f},   {EEase::OutQuad, 0.5f, 0.75f},
      {EEase::OutQuad, 0.25f, 0.4375f},    {EEase::InCubic, 0.5f, 0.125f}, {EEase::InQuart, 0.5f, 0.0625f},
      {EEase::InQuint, 0.5f, 0.03125f},    {EEase::InOutSine, 0.5f, 0.5f}, {EEase::OutSine, 1.0f / 3.0f, 0.5f},
      {EEase::InExpo, 0.5f, 0.03125f},     {EEase::OutCirc, 1.0f, 1.0f},   {EEase::InBack, 0.5f, -0.0876975f},
      {EEase::OutBounce, 0.5f, 0.765625f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Ease::Evaluate(c.ease, c.t), c.expected, 1e-5f) << Ease::Name(c.ease) << " at " << c.t;
  }
  // Back and elastic overshoot; the others stay inside [0, 1].
  EXPECT_GT(Ease::Evaluate(EEase::OutBack, 0.6f), 1.0f);
  EXPECT_LT(Ease::Evaluate(EEase::InElastic, 0.85f), 0.0f);
}
