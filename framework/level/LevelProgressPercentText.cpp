/*
 * Keeps a text in step with the level manager's completion ratio while the component is enabled.
 * The current ratio is drawn first, then the change event redraws through the same method until
 * disabling drops the subscription.
 */
#include "framework/level/LevelProgressPercentText.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"
#include "framework/level/LevelManager.h"

namespace framework {

void LevelProgressPercentText::OnCreate() { _text = engine::Ref<engine::Text>(GetComponent<engine::Text>()); }

void LevelProgressPercentText::OnEnable() {
  Show(LevelManager::Instance()->GetProgressRatio());
  _ratioChanged = LevelManager::OnProgressRatioChanged.Subscribe(this, &LevelProgressPercentText::Show);
}

void LevelProgressPercentText::OnDisable() { _ratioChanged.Reset(); }

void LevelProgressPercentText::Show(float ratio) {
  engine::Text* text = _text.Get();
  if (!text) return;
  // 0.125 gives 12.5 and shows 12, 0.375 gives 37.5 and shows 38; 0.004 gives 0.4, rounds to 0 and
  // shows `_default`.
  auto percent = static_cast<int>(std::nearbyint(ratio * 100.0f));
  text->SetText(percent <= 0 ? _default : engine::Format(_format, percent));
}

void LevelProgressPercentText::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_default", _default);
  v("_format", _format);
  v("_text", _text);
}

}  // namespace framework
