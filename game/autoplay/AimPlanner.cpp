/*
 * Converts gun and target positions into yaw and hand angles, and those into finger movement in
 * pixels. A shot is planned once as timed touch points, which the player replays against its own
 * clock. While the finger holds, the remaining drag is worked out afresh from the current pose, so
 * the aim can follow a moving target. Nothing here keeps state between calls.
 */
#include "game/autoplay/AimPlanner.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"

namespace game {

namespace {
constexpr float RAD_TO_DEG = 57.29577951308232f;
}

// Yaw is measured from +z towards +x, so a target straight along +x gives 90 before `yawOffset` is
// subtracted. That subtraction can leave the half-turn range, hence the wrap by DeltaAngle. A rise
// of 10 degrees with `handPerElevation` -1 gives a hand angle of -10.
engine::Vector2 AimAngles(const DragRules& rules, engine::Vector3 gun, engine::Vector3 target) {
  const engine::Vector3 d = target - gun;
  const float flat = std::sqrt(d.x * d.x + d.z * d.z);
  const float yaw = std::atan2(d.x, d.z) * RAD_TO_DEG - rules.yawOffset;
  const float elevation = std::atan2(d.y, flat) * RAD_TO_DEG;
  return {engine::Mathf::DeltaAngle(0.0f, yaw), elevation * rules.handPerElevation};
}

bool LineOfFireClear(engine::Vector3 gun, engine::Vector3 target, std::span<const engine::Vector3> others,
                     float radius) {
  const engine::Vector3 d = target - gun;
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // With gun and target at one point there is no direction, and the division below would be by
  // zero.
  if (length <= 1e-5f) return true;
  const engine::Vector3 dir = d * (1.0f / length);
  const float reach = std::max(0.0f, length - radius);
  for (const engine::Vector3& p : others) {
    const engine::Vector3 w = p - gun;
    const float along = w.x * dir.x + w.y * dir.y + w.z * dir.z;
    // Points behind the muzzle or past `reach` are skipped before their sideways distance counts:
    // at length 10 and radius 0.6, one 9.5 along does not block.
    if (along < 0.0f || along > reach) continue;
    const engine::Vector3 off = w - dir * along;
    if (off.x * off.x + off.y * off.y + off.z * off.z < radius * radius) return false;
  }
  return true;
}

engine::Vector2 DragLeft(const DragRules& rules, float yaw, float hand, engine::Vector3 gun, engine::Vector3 target,
                         engine::Vector2 errorDegrees) {
  engine::Vector2 want = AimAngles(rules, gun, target);
  want.x = engine::Mathf::Clamp(want.x + errorDegrees.x, rules.minYaw, rules.maxYaw);
  // The error is in degrees of elevation, so it is scaled to hand degrees before the clamp.
  want.y = engine::Mathf::Clamp(want.y + errorDegrees.y * rules.handPerElevation, rules.minHand, rules.maxHand);
  const float perPixel = rules.degreesPerPixel != 0.0f ? rules.degreesPerPixel : 1.0f;
  const float sign = rules.handSign != 0.0f ? rules.handSign : 1.0f;
  return {engine::Mathf::DeltaAngle(yaw, want.x) / perPixel, (want.y - hand) / (perPixel * sign)};
}

AimPlan PlanShot(const DragRules& rules, const AimView& view, const AimStyle& style) {
  AimPlan plan;
  PlanShot(rules, view, style, plan);
  return plan;
}

void PlanShot(const DragRules& rules, const AimView& view, const AimStyle& style, AimPlan& plan) {
  plan.path.clear();
  engine::Vector2 want = AimAngles(rules, view.gun, view.target);
  want.x += style.errorDegrees.x;
  want.y += style.errorDegrees.y * rules.handPerElevation;
  plan.yaw = engine::Mathf::Clamp(want.x, rules.minYaw, rules.maxYaw);
  plan.hand = engine::Mathf::Clamp(want.y, rules.minHand, rules.maxHand);
  // Exact comparison works because a value within the limits passes the clamp unchanged. An
  // unreachable aim still gets a path, ending at the limit.
  plan.reachable = plan.yaw == want.x && plan.hand == want.y;
  // The drag in pixels that moves the current aim to the wanted one; the current angles are taken as
  // clamped already, so the clamping of the rules changes nothing along the way.
  const float perPixel = rules.degreesPerPixel != 0.0f ? rules.degreesPerPixel : 1.0f;
  const float sign = rules.handSign != 0.0f ? rules.handSign : 1.0f;
  const engine::Vector2 drag{engine::Mathf::DeltaAngle(view.yaw, plan.yaw) / perPixel,
                             (plan.hand - view.hand) / (perPixel * sign)};
  // The finger starts where it may move the whole drag on the screen.
  engine::Vector2 start = view.touchStart;
  // A drag of +150 on a 540 wide screen limits the start to 0..389, one of -150 to 150..539.
  start.x = engine::Mathf::Clamp(start.x, std::max(0.0f, -drag.x), std::max(0.0f, view.screen.x - 1.0f - drag.x));
  start.y = engine::Mathf::Clamp(start.y, std::max(0.0f, -drag.y), std::max(0.0f, view.screen.y - 1.0f - drag.y));
  const float frame = style.frameTime > 0.0f ? style.frameTime : 1.0f / 60.0f;
  // At least one move, so the division by `steps` holds and even a zero `dragTime` delivers the
  // drag; 0.25 s at 1/60 gives 15.
  const int steps = std::max(1, static_cast<int>(std::ceil(style.dragTime / frame)));
  plan.path.reserve(static_cast<std::size_t>(steps) + 3);
  float t = style.reaction;
  plan.path.push_back({t, start, TouchPoint::EPhase::Down});
  // One frame at rest after the down: the dragger takes the down's frame as the drag's origin.
  t += frame;
  for (int i = 1; i <= steps; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(steps);
    plan.path.push_back({t, start + drag * k, TouchPoint::EPhase::Move});
    t += frame;
  }
  // `t` already stands one frame past the last move, so the lift comes later than it even without
  // a hold.
  t += std::max(0.0f, style.hold);
  plan.path.push_back({t, start + drag, TouchPoint::EPhase::Up});
}

AimPlan PlanPointShot(engine::Vector2 targetScreen, engine::Vector2 errorPixels, const AimStyle& style) {
  AimPlan plan;
  const engine::Vector2 p = targetScreen + errorPixels;
  const float frame = style.frameTime > 0.0f ? style.frameTime : 1.0f / 60.0f;
  plan.path.push_back({style.reaction, p, TouchPoint::EPhase::Down});
  plan.path.push_back({style.reaction + frame + std::max(0.0f, style.hold), p, TouchPoint::EPhase::Up});
  return plan;
}

}  // namespace game
