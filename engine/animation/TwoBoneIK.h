#pragma once
#include "engine/core/Quaternion.h"

namespace engine {

class Transform;

// The inverse-kinematics solvers of the animator's IK pass, on live transforms.
class TwoBoneIK {
 public:
  // Turns `upper` and `lower` so that `end` reaches `target` (blended from where it is by
  // `weight`), bending in the plane of `pole` (a world direction the middle joint bends towards,
  // from the upper joint). A target beyond reach leaves the limb straight, pointing at it.
  static void Solve(Transform& upper, Transform& lower, Transform& end, Vector3 target, float weight, Vector3 pole);
  // Turns `bone` so that its forward (+z) points towards `target` by `weight`, at most
  // `maxDegrees` away from where the animation put it.
  static void LookAt(Transform& bone, Vector3 target, float weight, float maxDegrees);
};

}  // namespace engine
