/*
 * Shows the level number and completion ratio on optional texts and images. Entering a state sets
 * both at once, while a ratio event blends from the shown value to the new one; both ways end in
 * Apply, which writes the widgets and records the value in _ratio.
 */
#include "framework/level/LevelProgressBar.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Reflection.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/canvas/SlicedFilledImage.h"
#include "framework/level/LevelManager.h"

namespace framework {

LevelProgressBar::~LevelProgressBar() { _tween.Kill(); }

void LevelProgressBar::OnEnable() {
  LevelManager* level = LevelManager::Instance();
  // When enabled in Complete, the display keeps what it already shows until a later state or ratio
  // event.
  if (level->GetState() != ELevelState::Complete) {
    ShowLevel(level->GetProgressLevel());
    ShowRatio(level->GetProgressRatio(), false);
  }
  _stateEntered = LevelManager::OnStateEntered.Subscribe(this, &LevelProgressBar::HandleStateEntered);
  _ratioChanged = LevelManager::OnProgressRatioChanged.Subscribe(this, &LevelProgressBar::HandleRatioChanged);
}

void LevelProgressBar::OnDisable() {
  _stateEntered.Reset();
  _ratioChanged.Reset();
}

void LevelProgressBar::HandleStateEntered(ELevelState state) {
  // These states leave the display alone, so a blend towards the final ratio can run on while the
  // level ends.
  if (state == ELevelState::None || state == ELevelState::BeforeComplete || state == ELevelState::Complete) return;
  LevelManager* level = LevelManager::Instance();
  ShowLevel(level->GetProgressLevel());
  ShowRatio(level->GetProgressRatio(), false);
}

void LevelProgressBar::HandleRatioChanged(float ratio) { ShowRatio(ratio, true); }

void LevelProgressBar::ShowLevel(int level) {
  if (engine::Text* text = _levelText.Get()) text->SetText(engine::Format(_levelFormat, level));
}

void LevelProgressBar::ShowRatio(float ratio, bool animate) {
  // An older blend would otherwise keep overwriting the new value, even one set directly.
  _tween.Kill();
  if (animate && _tweenDuration > 0.0f) {
    engine::Ref<LevelProgressBar> self(this);
    // The blend starts from _ratio: if a move from 0.3 to 0.6 is interrupted at 0.45, the next one
    // begins at 0.45.
    _tween = engine::TweenEngine::To([self] { return self ? self->_ratio : 0.0f; },
                                     [self](float v) {
                                       if (self) self->Apply(v);
                                     },
                                     ratio, _tweenDuration)
                 .SetLink([self] { return static_cast<bool>(self); });
  } else {
    Apply(ratio);
  }
}

void LevelProgressBar::Apply(float value) {
  _ratio = value;
  if (engine::Image* image = _percentImage.Get()) image->SetFillAmount(value);
  if (SlicedFilledImage* bar = _percentImage2.Get()) bar->SetFillAmount(value);
  // The percentage is rounded, not cut off, so 0.996 already reads 100; in the default rounding
  // mode a half goes to the even number, as 12.5 to 12.
  if (engine::Text* text = _percentText.Get())
    text->SetText(engine::Format(_percentFormat, static_cast<int>(std::nearbyint(value * 100.0f))));
}

void LevelProgressBar::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_levelText", _levelText);
  v("_levelFormat", _levelFormat);
  v("_percentImage", _percentImage);
  v("_percentImage2", _percentImage2);
  v("_tweenDuration", _tweenDuration);
  v("_percentText", _percentText);
  v("_percentFormat", _percentFormat);
}

}  // namespace framework
