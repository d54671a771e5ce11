/*
 * Answers questions about the human bones from two constexpr tables, both indexed by the numeric
 * value of EHumanBodyBones, so a change to the enum's order must be made in both.
 */
#include "engine/animation/HumanBodyBones.h"

namespace engine {

namespace {

constexpr std::array<std::string_view, HUMAN_BONE_COUNT> NAMES = {
    "Hips",         "Spine",    "Chest",         "Neck",          "Head",      "LeftUpperArm",
    "LeftLowerArm", "LeftHand", "RightUpperArm", "RightLowerArm", "RightHand", "LeftUpperLeg",
    "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot"};

using B = EHumanBodyBones;
// Index 6, LeftLowerArm, holds its parent LeftUpperArm.
constexpr std::array<B, HUMAN_BONE_COUNT> PARENTS = {
    B::LastBone,     B::Hips,         B::Spine, B::Chest,         B::Neck,          B::Chest,
    B::LeftUpperArm, B::LeftLowerArm, B::Chest, B::RightUpperArm, B::RightLowerArm, B::Hips,
    B::LeftUpperLeg, B::LeftLowerLeg, B::Hips,  B::RightUpperLeg, B::RightLowerLeg};

}  // namespace

std::string_view HumanBodyBones::Name(EHumanBodyBones bone) {
  // The unsigned cast turns a negative value into a huge index, so one comparison covers both
  // ends. LastBone is 17 and gives "None", which FromName maps back to LastBone.
  auto i = static_cast<std::size_t>(bone);
  return i < NAMES.size() ? NAMES[i] : std::string_view("None");
}

EHumanBodyBones HumanBodyBones::FromName(std::string_view name) {
  for (std::size_t i = 0; i < NAMES.size(); ++i)
    if (NAMES[i] == name) return static_cast<EHumanBodyBones>(i);
  return EHumanBodyBones::LastBone;
}

EHumanBodyBones HumanBodyBones::Parent(EHumanBodyBones bone) {
  auto i = static_cast<std::size_t>(bone);
  return i < PARENTS.size() ? PARENTS[i] : EHumanBodyBones::LastBone;
}

}  // namespace engine
