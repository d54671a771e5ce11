/*
 * Stretches its rectangle over the parent and pulls the edges in by the safe-area insets, checking
 * again on each late update so that changed insets or scale are picked up.
 */
#include "engine/ui/SafeArea.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void SafeArea::OnEnable() {
  UiSystem::Install();
  Apply();
}

void SafeArea::OnLateUpdate() { Apply(); }

void SafeArea::Apply() {
  auto* rt = GetComponent<RectTransform>();
  Canvas* canvas = nullptr;
  for (SceneObject* o = &GetSceneObject(); o && !canvas; o = o->GetParent()) canvas = o->GetComponent<Canvas>();
  if (!rt || !canvas) return;
  Vector4 insets = UiSystem::SafeAreaInsets();
  float s = canvas->ScaleFactor();
  if (s <= 0) return;
  // Insets become canvas units: 60 at scale 2 is 30. The far edges are negative because they go
  // inwards.
  Vector2 min{insets.x / s, insets.y / s}, max{-insets.z / s, -insets.w / s};
  // Compared first, because the setter forces a new layout.
  if (rt->GetAnchorMin() != Vector2::Zero() || rt->GetAnchorMax() != Vector2::One() || rt->GetOffsetMin() != min ||
      rt->GetOffsetMax() != max)
    rt->SetAnchorsAndOffsets({0, 0}, {1, 1}, min, max);
}

}  // namespace engine
