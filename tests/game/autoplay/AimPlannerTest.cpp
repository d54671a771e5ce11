/*
 * Checks the aim planner through its free functions: angles from gun to target, whether others
 * block the line of fire, and the touch path that drags the aim there. The path test does not
 * compare points with a stored list. It plays them through Apply, a small model of relative
 * dragging with limits, and compares the pose reached with what AimAngles asks for. Each test
 * builds its own rules, so the tests share no state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/autoplay/AimPlanner.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using game::AimPlan;
using game::DragRules;
using game::TouchPoint;

TEST(AimPlannerTest, AnglesToTargets) {
  DragRules rules;
  // With -1 the hand angle is the negated elevation, so a target rising 45 degrees wants -45.
  rules.handPerElevation = -1.0f;
  struct Case {
    Vector3 target;
    float yaw, hand;
  } cases[] = {
      {{0, 0, 10}, 0.0f, 0.0f},     // ahead, level
      {{10, 0, 0}, 90.0f, 0.0f},    // right
      {{-10, 0, 0}, -90.0f, 0.0f},  // left
      {{0, 0, -10}, 180.0f, 0.0f},  // behind
      {{0, 10, 10}, 0.0f, -45.0f},  // rising 45 degrees
      {{0, -10, 10}, 0.0f, 45.0f},  // falling
  };
  for (const Case& c : cases) {
    const Vector2 a = game::AimAngles(rules, {0, 0, 0}, c.target);
    // Straight behind may come out as 180 or -180, the same direction, so only the size is
    // compared here; the sign is checked for the other cases below.
    EXPECT_NEAR(std::abs(a.x), std::abs(c.yaw), 1e-3f) << c.target.x << " " << c.target.z;
    if (std::abs(c.yaw) < 179.0f) {
      EXPECT_NEAR(a.x, c.yaw, 1e-3f);
    }
    EXPECT_NEAR(a.y, c.hand, 1e-3f);
  }
  // The offset is taken off the result: a target dead ahead, at 0, now wants -30.
  rules.yawOffset = 30.0f;
  EXPECT_NEAR(game::AimAngles(rules, {0, 0, 0}, {0, 0, 10}).x, -30.0f, 1e-3f);
}

TEST(AimPlannerTest, LineOfFire) {
  const Vector3 gun{0, 1, 0}, target{0, 1, 20};
  struct Case {
    std::vector<Vector3> others;
    bool clear;
  } cases[] = {
      {{}, true},
      {{{0, 1, 10}}, false},     // in the way
      {{{0.4f, 1, 10}}, false},  // brushing the line
      {{{2, 1, 10}}, true},      // beside it
      {{{0, 1, 20.3f}}, true},   // right behind the target
      {{{0, 1, 25}}, true},      // far behind
      {{{0, 1, -3}}, true},      // behind the gun
      {{{3, 1, 5}, {0, 1.2f, 15}}, false},
  };
  // With a clearance of 0.6, a person 0.4 beside the line blocks it and one 2 beside it does not.
  // The one at 20.3 is within 0.6 of the target but past the end of the line, so does not count.
  // In the last case the first person is clear and the second, 0.2 above the line, still blocks.
  for (const Case& c : cases) EXPECT_EQ(game::LineOfFireClear(gun, target, c.others, 0.6f), c.clear);
}

// Drags the plan's path through the rules as the gunslinger does (relative, clamped at each move).
Vector2 Apply(const DragRules& rules, Vector2 pose, const AimPlan& plan) {
  // Starting from the Down position makes the first delta zero, so only movement turns the aim,
  // not where the finger lands.
  Vector2 last = plan.path.front().position;
  for (const TouchPoint& p : plan.path) {
    const Vector2 d = p.position - last;
    last = p.position;
    // Clamping at each move rather than at the end means that travel past a limit is lost, and
    // dragging back turns the aim at once.
    pose.x = std::clamp(pose.x + d.x * rules.degreesPerPixel, rules.minYaw, rules.maxYaw);
    pose.y = std::clamp(pose.y + d.y * rules.degreesPerPixel * rules.handSign, rules.minHand, rules.maxHand);
  }
  return pose;
}

TEST(AimPlannerTest, PathDragsTheAimOntoTheTarget) {
  DragRules rules;
  rules.degreesPerPixel = 0.25f;
  rules.minYaw = -60.0f;
  rules.maxYaw = 60.0f;
  rules.minHand = -30.0f;
  rules.maxHand = 30.0f;
  rules.handSign = -1.0f;
  game::AimView view;
  view.gun = {0, 1.4f, 0};
  view.yaw = 10.0f;
  view.hand = 2.0f;
  view.touchStart = {270, 300};
  game::AimStyle style;
  style.reaction = 0.3f;
  style.dragTime = 0.2f;
  style.hold = 0.1f;
  for (Vector3 target : {Vector3{5, 1.1f, 20}, Vector3{-12, 0.5f, 15}, Vector3{0, 1.4f, 30}}) {
    view.target = target;
    const AimPlan plan = game::PlanShot(rules, view, style);
    // At least a Down, one Move and an Up; it is an ASSERT because front() and back() are read
    // next.
    ASSERT_GE(plan.path.size(), 3u);
    EXPECT_EQ(plan.path.front().phase, TouchPoint::EPhase::Down);
    EXPECT_FLOAT_EQ(plan.path.front().time, 0.3f);
    EXPECT_EQ(plan.path.back().phase, TouchPoint::EPhase::Up);
    for (std::size_t i = 1; i < plan.path.size(); ++i) EXPECT_GT(plan.path[i].time, plan.path[i - 1].time);
    for (const TouchPoint& p : plan.path) {
      EXPECT_GE(p.position.x, 0.0f);
      EXPECT_GE(p.position.y, 0.0f);
      EXPECT_LT(p.position.x, 540.0f);
      EXPECT_LT(p.position.y, 960.0f);
    }
    EXPECT_TRUE(plan.reachable);
    const Vector2 want = game::AimAngles(rules, view.gun, target);
    const Vector2 got = Apply(rules, {view.yaw, view.hand}, plan);
    EXPECT_NEAR(got.x, want.x, 0.01f);
    EXPECT_NEAR(got.y, want.y, 0.01f);
  }
  // Out of reach: the aim ends on the limit and says so.
  view.target = {20, 1.4f, 1};
  const AimPlan wide = game::PlanShot(rules, view, style);
  EXPECT_FALSE(wide.reachable);
  EXPECT_NEAR(Apply(rules, {view.yaw, view.hand}, wide).x, 60.0f, 0.01f);
  // An aim error moves the end by as many degrees.
  view.target = {0, 1.4f, 30};
  style.errorDegrees = {3.0f, 0.0f};
  EXPECT_NEAR(Apply(rules, {view.yaw, view.hand}, game::PlanShot(rules, view, style)).x, 3.0f, 0.01f);
}

TEST(AimPlannerTest, SkillSetsReactionAndSpread) {
  EXPECT_GT(game::SkillModel::Reaction(0.0f), game::SkillModel::Reaction(1.0f));
  EXPECT_GT(game::SkillModel::Reaction(1.0f), 0.0f);
  EXPECT_FLOAT_EQ(game::SkillModel::SpreadDegrees(1.0f), 0.0f);
  EXPECT_GT(game::SkillModel::SpreadDegrees(0.0f), 3.0f);
}

}  // namespace
