// Feeds arbitrary text to the clip and controller readers, then plays whatever controller came out
// on a small rig for a few frames with every trigger set, so the readers' output is also checked
// against the animator that trusts it. Clips named by path resolve to none (no file is read).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = [] {
    Log::SetMuted(true);
    RegisterAnimationTypes();
    SceneManager::CreateScene("Fuzz");
    return true;
  }();
  (void)ready;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  AnimationClip::Parse(text, "fuzz.json");
  auto controller = AnimatorController::Parse(text, "fuzz.json", [](std::string_view) { return nullptr; });
  if (!controller) return 0;
  SceneObject* root = SceneObject::Create("Rig");
  SceneObject* hips = SceneObject::Create("Hips", &root->GetTransform());
  SceneObject::Create("Spine", &hips->GetTransform());
  auto* animator = root->AddComponent<Animator>();
  animator->SetController(controller);
  for (int frame = 0; frame < 6; ++frame) {
    for (const AnimatorControllerParameter& p : controller->Parameters()) {
      if (p.type == EAnimatorControllerParameterType::Trigger) animator->SetTrigger(p.nameHash);
      if (p.type == EAnimatorControllerParameterType::Bool) animator->SetBool(p.nameHash, frame % 2 == 0);
      if (p.type == EAnimatorControllerParameterType::Float) animator->SetFloat(p.nameHash, static_cast<float>(frame));
      if (p.type == EAnimatorControllerParameterType::Int) animator->SetInteger(p.nameHash, frame);
    }
    animator->Evaluate(frame == 3 ? 2.5f : 1.0f / 30.0f);
  }
  DestroyImmediate(root);
  return 0;
}
