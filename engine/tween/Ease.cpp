/*
 * Computes eased progress with a closed formula for each curve and gives each curve its printable
 * name. Evaluate clamps its input first, and the formulas rely on that. The curves from quad to
 * quint share the power helpers, the bounce curves are all built from OutBounce, and the rest are
 * written out in the switch. No state is kept between calls.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {
namespace {

constexpr float HALF_PI = Mathf::PI * 0.5f;
constexpr float BACK_OVERSHOOT = 1.70158f;
constexpr float BACK_OVERSHOOT_IN_OUT = BACK_OVERSHOOT * 1.525f;
constexpr float ELASTIC_PERIOD = 2.0f * Mathf::PI / 3.0f;
constexpr float ELASTIC_PERIOD_IN_OUT = 2.0f * Mathf::PI / 4.5f;

// Needs n of at least 1: the loop multiplies n - 1 times, so 0 would give t rather than 1.
float Power(float t, int n) {
  float r = t;
  for (int i = 1; i < n; ++i) r *= t;
  return r;
}

// The polynomial families differ only in their power.
float InPower(float t, int n) { return Power(t, n); }
// The In curve turned about its centre: for t = 0.25 and n = 2 it gives 1 - 0.5625 = 0.4375.
float OutPower(float t, int n) { return 1.0f - Power(1.0f - t, n); }
float InOutPower(float t, int n) {
  // The factor 2^(n-1) makes the halves meet at 0.5: for n = 3, 4 * 0.125 = 0.5, and the second
  // half starts at 1 - 0.5.
  return t < 0.5f ? Power(2.0f, n - 1) * Power(t, n) : 1.0f - Power(-2.0f * t + 2.0f, n) * 0.5f;
}

// Four parabolas of equal steepness, each shifted and lifted so that neighbours meet at 1. At t =
// 1/2.75 the first gives 1, and the second gives 0.25 + 0.75. Changing one constant alone breaks a
// joint.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

}  // namespace

float Ease::Evaluate(EEase ease, float t) {
  // A t above 1 would have InCirc take the root of a negative number, as would a t below 0 for
  // OutCirc.
  t = Mathf::Clamp01(t);
  switch (ease) {
    case EEase::Linear:
      return t;
    case EEase::InSine:
      return 1.0f - std::cos(t * HALF_PI);
    case EEase::OutSine:
      return std::sin(t * HALF_PI);
    case EEase::InOutSine:
      return -(std::cos(Mathf::PI * t) - 1.0f) * 0.5f;
    case EEase::InQuad:
      return InPower(t, 2);
    case EEase::OutQuad:
      return OutPower(t, 2);
    case EEase::InOutQuad:
      return InOutPower(t, 2);
    case EEase::InCubic:
      return InPower(t, 3);
    case EEase::OutCubic:
      return OutPower(t, 3);
    case EEase::InOutCubic:
      return InOutPower(t, 3);
    case EEase::InQuart:
      return InPower(t, 4);
    case EEase::OutQuart:
      return OutPower(t, 4);
    case EEase::InOutQuart:
      return InOutPower(t, 4);
    case EEase::InQuint:
      return InPower(t, 5);
    case EEase::OutQuint:
      return OutPower(t, 5);
    case EEase::InOutQuint:
      return InOutPower(t, 5);
    case EEase::InExpo:
      // The formula gives 2^-10, about 0.001, at 0, so the start is pinned to an exact 0.
      return t <= 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f);
    case EEase::OutExpo:
      // Pinned for the same reason: the formula only reaches about 0.999 at 1.
      return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
    case EEase::InOutExpo:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      return t < 0.5f ? std::exp2(20.0f * t - 10.0f) * 0.5f : (2.0f - std::exp2(-20.0f * t + 10.0f)) * 0.5f;
    case EEase::InCirc:
      return 1.0f - std::sqrt(1.0f - t * t);
    case EEase::OutCirc:
      return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case EEase::InOutCirc:
      return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) * 0.5f
                      : (std::sqrt(1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f)) + 1.0f) * 0.5f;
    case EEase::InBack:
      // Negative while t is below about 0.63, which is the pull backwards: t = 0.4 gives about
      // -0.1.
      return (BACK_OVERSHOOT + 1.0f) * t * t * t - BACK_OVERSHOOT * t * t;
    case EEase::OutBack: {
      float u = t - 1.0f;
      return 1.0f + (BACK_OVERSHOOT + 1.0f) * u * u * u + BACK_OVERSHOOT * u * u;
    }
    case EEase::InOutBack: {
      constexpr float c = BACK_OVERSHOOT_IN_OUT;
      float u = 2.0f * t;
      if (t < 0.5f) return u * u * ((c + 1.0f) * u - c) * 0.5f;
      // Moves u to the range -1 to 0 for the mirrored half; both halves give 0.5 at t = 0.5.
      u -= 2.0f;
      return (u * u * ((c + 1.0f) * u + c) + 2.0f) * 0.5f;
    }
    case EEase::InElastic:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * ELASTIC_PERIOD);
    case EEase::OutElastic:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * ELASTIC_PERIOD) + 1.0f;
    case EEase::InOutElastic:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      // The phase 11.125 puts the sine at -1 when t = 0.5, so both halves give 0.5 there.
      return t < 0.5f ? -(std::exp2(20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * ELASTIC_PERIOD_IN_OUT)) * 0.5f
                      : std::exp2(-20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * ELASTIC_PERIOD_IN_OUT) * 0.5f +
                            1.0f;
    case EEase::InBounce:
      return 1.0f - OutBounce(1.0f - t);
    case EEase::OutBounce:
      return OutBounce(t);
    case EEase::InOutBounce:
      // Each half runs a full bounce at double speed and half height: t = 0.25 uses
      // OutBounce(0.5), about 0.766, and gives about 0.117.
      return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
  }
  // Reached only by a value outside the enumeration, which is treated as linear.
  return t;
}

const char* Ease::Name(EEase ease) {
  // Indexed by the enumeration's value, so the order must match EEase. A forgotten name would
  // leave a null pointer at the end and still compile.
  static constexpr const char* NAMES[EASE_COUNT] = {
      "Linear",    "InSine",     "OutSine",    "InOutSine",    "InQuad",     "OutQuad",   "InOutQuad",   "InCubic",
      "OutCubic",  "InOutCubic", "InQuart",    "OutQuart",     "InOutQuart", "InQuint",   "OutQuint",    "InOutQuint",
      "InExpo",    "OutExpo",    "InOutExpo",  "InCirc",       "OutCirc",    "InOutCirc", "InBack",      "OutBack",
      "InOutBack", "InElastic",  "OutElastic", "InOutElastic", "InBounce",   "OutBounce", "InOutBounce",
  };
  int i = static_cast<int>(ease);
  return i >= 0 && i < EASE_COUNT ? NAMES[i] : "Unknown";
}

}  // namespace engine
