/*
 * Bends a two-segment limb towards a target and turns a single bone towards a point. Solve finds
 * the middle joint with the law of cosines, turns the upper joint to put it there, then turns the
 * lower joint from the positions that result. Both solvers leave the transforms alone at zero
 * weight or when a length is too small to give a direction.
 */
#include "engine/animation/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"

namespace engine {

void TwoBoneIK::Solve(Transform& upper, Transform& lower, Transform& end, Vector3 target, float weight, Vector3 pole) {
  weight = Mathf::Clamp01(weight);
  if (!(weight > 0.0f)) return;
  const Vector3 a = upper.GetPosition();
  const Vector3 b = lower.GetPosition();
  const Vector3 c = end.GetPosition();
  const Vector3 t = c + (target - c) * weight;
  const float l1 = Vector3::Distance(a, b);
  const float l2 = Vector3::Distance(b, c);
  if (l1 < 1e-5f || l2 < 1e-5f) return;
  Vector3 toTarget = t - a;
  float d = toTarget.Magnitude();
  if (d < 1e-5f) return;
  const Vector3 dir = toTarget / d;
  // Keeps the triangle solvable: with segments of 3 and 2, d stays within 1.0001 to 5, so a target
  // at 8 gives a straight limb. The margin also keeps the later division by d away from zero when
  // the segments are equal.
  d = std::clamp(d, std::fabs(l1 - l2) + 1e-4f, l1 + l2);

  // The bend direction: the pole without its part along the limb; when the pole lies on the line,
  // the middle joint's own offset from it.
  Vector3 bend = pole - dir * Vector3::Dot(pole, dir);
  if (bend.SqrMagnitude() < 1e-8f) {
    Vector3 own = (b - a) - dir * Vector3::Dot(b - a, dir);
    // Near vertical, the cross product with Up would almost vanish, so Right takes over.
    bend = own.SqrMagnitude() > 1e-8f ? own
                                      : Vector3::Cross(dir, std::fabs(dir.y) < 0.9f ? Vector3::Up() : Vector3::Right());
  }
  bend = bend.Normalized();
  // With l1 = 3, l2 = 2 and d = 4 this is 21 / 24 = 0.875.
  const float cosA = std::clamp((l1 * l1 + d * d - l2 * l2) / (2.0f * l1 * d), -1.0f, 1.0f);
  const float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
  const Vector3 elbow = a + dir * (l1 * cosA) + bend * (l1 * sinA);

  // Taken before the turns below, which carry the end along.
  const Quaternion endRotation = end.GetRotation();
  upper.SetRotation(Quaternion::FromToRotation(b - a, elbow - a) * upper.GetRotation());
  const Vector3 b2 = lower.GetPosition();
  const Vector3 c2 = end.GetPosition();
  const Vector3 reach = a + dir * d;
  lower.SetRotation(Quaternion::FromToRotation(c2 - b2, reach - b2) * lower.GetRotation());
  // The end keeps the orientation the animation gave it.
  end.SetRotation(endRotation);
}

void TwoBoneIK::LookAt(Transform& bone, Vector3 target, float weight, float maxDegrees) {
  weight = Mathf::Clamp01(weight);
  if (!(weight > 0.0f)) return;
  Vector3 to = target - bone.GetPosition();
  if (to.SqrMagnitude() < 1e-8f) return;
  const Quaternion current = bone.GetRotation();
  const Vector3 forward = current * Vector3::Forward();
  Quaternion turn = Quaternion::FromToRotation(forward, to.Normalized());
  float angle = 0.0f;
  Vector3 axis;
  turn.ToAngleAxis(angle, axis);
  // 350 degrees becomes -10, so the limit applies to the short way round.
  if (angle > 180.0f) angle -= 360.0f;
  angle = std::clamp(angle, -maxDegrees, maxDegrees) * weight;
  bone.SetRotation(Quaternion::AngleAxis(angle, axis) * current);
}

}  // namespace engine
