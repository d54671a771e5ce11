/*
 * Writes the level manager's progress score into the text found on its own object, on enabling and
 * again on each change event until it is disabled.
 */
#include "framework/level/LevelProgressScoreText.h"

#include "engine/core/Format.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"
#include "framework/level/LevelManager.h"

namespace framework {

void LevelProgressScoreText::OnCreate() { _text = engine::Ref<engine::Text>(GetComponent<engine::Text>()); }

void LevelProgressScoreText::OnEnable() {
  // Picks up a score that changed while the component was disabled and held no subscription.
  Show(LevelManager::Instance()->GetProgressScore());
  _scoreChanged = LevelManager::OnProgressScoreChanged.Subscribe(this, &LevelProgressScoreText::Show);
}

void LevelProgressScoreText::OnDisable() { _scoreChanged.Reset(); }

void LevelProgressScoreText::Show(std::int64_t score) {
  engine::Text* text = _text.Get();
  if (!text) return;
  // The score is a whole number, so 1 is the first value that goes through `_format`.
  text->SetText(score < 1 ? _default : engine::Format(_format, score));
}

void LevelProgressScoreText::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_default", _default);
  v("_format", _format);
  v("_text", _text);
}

}  // namespace framework
