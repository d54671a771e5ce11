#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace game {

// The gunslinger's drag rules: a drag of dx pixels turns his body by dx × degreesPerPixel about the
// vertical axis, clamped to [minYaw, maxYaw]; a drag of dy pixels tilts his hand by
// dy × degreesPerPixel × handSign, clamped to [minHand, maxHand]. A yaw of 0 faces +z (a yaw of 90
// faces +x); the hand's angle at 0 holds the gun level and grows by `handPerElevation` per degree
// the shot rises.
struct DragRules {
  float degreesPerPixel = 0.1f;
  float minYaw = -180.0f, maxYaw = 180.0f;
  float minHand = -45.0f, maxHand = 45.0f;
  float handSign = 1.0f;
  float handPerElevation = -1.0f;
  float yawOffset = 0.0f;  // the body's yaw that points the gun along its facing
};

// What the bot sees of the arena for one shot.
struct AimView {
  engine::Vector3 gun;                      // the muzzle, where the line of fire starts
  float yaw = 0.0f;                         // the body's yaw now
  float hand = 0.0f;                        // the hand's angle now
  engine::Vector3 target;                   // the attacker's chest
  std::span<const engine::Vector3> others;  // the bystanders' chests
  engine::Vector2 touchStart;               // where the finger goes down, pixels
  engine::Vector2 screen{540.0f, 960.0f};   // the screen's size, for clamping the path
};

// How the shot is taken: when the finger goes down, how long the drag lasts, how long it holds
// before lifting, and the aim's error in degrees (added to the yaw and the elevation).
struct AimStyle {
  float reaction = 0.2f;
  float dragTime = 0.25f;
  float hold = 0.1f;
  engine::Vector2 errorDegrees;
  float frameTime = 1.0f / 60.0f;
};

struct TouchPoint {
  float time = 0.0f;  // seconds from the decision
  engine::Vector2 position;
  enum class EPhase : std::uint8_t { Down, Move, Up } phase = EPhase::Move;
};

struct AimPlan {
  float yaw = 0.0f;              // the body's yaw the drag ends on (clamped)
  float hand = 0.0f;             // the hand's angle it ends on (clamped)
  bool reachable = true;         // false when a limit clamped the aim
  std::vector<TouchPoint> path;  // down, a move per frame, up
};

// The yaw and hand angle that point the gun from `gun` at `target` under `rules`.
engine::Vector2 AimAngles(const DragRules& rules, engine::Vector3 gun, engine::Vector3 target);
// True when no point of `others` lies within `radius` of the segment from `gun` to `target` (short
// of the target by `radius`, so a bystander right behind an attacker does not block it).
bool LineOfFireClear(engine::Vector3 gun, engine::Vector3 target, std::span<const engine::Vector3> others,
                     float radius);
// The drag in pixels still needed to move the aim (yaw, hand) onto the target plus the error.
engine::Vector2 DragLeft(const DragRules& rules, float yaw, float hand, engine::Vector3 gun, engine::Vector3 target,
                         engine::Vector2 errorDegrees);
// The touch path that drags from the gunslinger's current aim to the target's, under `style`.
AimPlan PlanShot(const DragRules& rules, const AimView& view, const AimStyle& style);
// The same into `plan`, its path's room kept: a player planning shot after shot allocates nothing.
void PlanShot(const DragRules& rules, const AimView& view, const AimStyle& style, AimPlan& plan);
// A screen-point aim (the sandbox's: the line goes at what is under the finger): down on the
// target's screen point plus the error in pixels, held, then up.
AimPlan PlanPointShot(engine::Vector2 targetScreen, engine::Vector2 errorPixels, const AimStyle& style);

// The skill of --skill 0..1 as a reaction time and the spread of the aim's error.
struct SkillModel {
  static float Reaction(float skill) { return 0.9f - 0.7f * skill; }
  // Standard deviation of the aim's error in degrees; 0 at skill 1.
  static float SpreadDegrees(float skill) { return 6.0f * (1.0f - skill); }
};

}  // namespace game
