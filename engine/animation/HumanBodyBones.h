#pragma once
#include <array>
#include <string_view>

namespace engine {

// The standard bones of a human rig. A rig maps each to a transform below the animator: by default
// the descendant named like the bone ("Hips", "LeftUpperArm", ...).
enum class EHumanBodyBones {
  Hips,
  Spine,
  Chest,
  Neck,
  Head,
  LeftUpperArm,
  LeftLowerArm,
  LeftHand,
  RightUpperArm,
  RightLowerArm,
  RightHand,
  LeftUpperLeg,
  LeftLowerLeg,
  LeftFoot,
  RightUpperLeg,
  RightLowerLeg,
  RightFoot,
  LastBone,
};

inline constexpr int HUMAN_BONE_COUNT = static_cast<int>(EHumanBodyBones::LastBone);

class HumanBodyBones {
 public:
  static std::string_view Name(EHumanBodyBones bone);
  // The bone of that name, or LastBone when there is none.
  static EHumanBodyBones FromName(std::string_view name);
  // The bone a bone hangs from in the standard rig (Hips has none: LastBone).
  static EHumanBodyBones Parent(EHumanBodyBones bone);
};

}  // namespace engine
