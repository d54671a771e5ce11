/*
 * Picks one of six anchored positions from the screen's aspect ratio and applies it once, on
 * creation; a later change of shape does not move the element.
 */
#include "framework/canvas/UIPositionByAspect.h"

#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"
#include "framework/general/HelperScreen.h"

namespace framework {

engine::Vector2 UIPositionByAspect::PositionFor(float r) const {
  // Tested from wide to narrow, so the order matters: 2340 x 1080 (2.17) takes the first, 1920 x
  // 1080 (1.78) the second.
  if (r >= 2.0f) return _position21;
  if (r >= 1.7f) return _position169;
  if (r > 1.6f) return _position53;
  if (r == 1.6f) return _position1610;
  if (r >= 1.5f) return _position32;
  return _position43;
}

void UIPositionByAspect::OnCreate() {
  if (auto* rt = GetComponent<engine::RectTransform>())
    rt->SetAnchoredPosition(PositionFor(HelperScreen::GetAspectRatio()));
}

void UIPositionByAspect::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_position21", _position21);
  v("_position169", _position169);
  v("_position53", _position53);
  v("_position1610", _position1610);
  v("_position32", _position32);
  v("_position43", _position43);
}

}  // namespace framework
