/*
 * Picks a base colour for a level, derives a bright and a dark one from it, and raises an event
 * for each that changed. Enabling applies the highest level's theme at once, while later level
 * changes go through a tween that feeds every blended base colour to SetAll, so all three colours
 * move together.
 */
#include "framework/level/LevelColorSequence.h"

#include "engine/core/Reflection.h"
#include "engine/tween/TweenEngine.h"
#include "framework/extension/ColorExtension.h"
#include "framework/level/LevelManager.h"

namespace framework {

LevelColorSequence::~LevelColorSequence() { _tween.Kill(); }

void LevelColorSequence::OnEnable() {
  Choose(LevelManager::Instance()->GetHighestLevel(), false);
  _levelChanged = LevelManager::OnProgressLevelChanged.Subscribe(this, &LevelColorSequence::HandleLevelChanged);
}

void LevelColorSequence::OnDisable() { _levelChanged.Reset(); }

void LevelColorSequence::HandleLevelChanged(int level) { Choose(level, true); }

void LevelColorSequence::Store(engine::Color& field, engine::Color value, engine::Event<engine::Color>& changed) {
  engine::Color d = field - value;
  // A squared distance under 1e-10 counts as no change, so the field stays and listeners are not
  // called.
  if (d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f) return;
  field = value;
  changed.Raise(value);
}

void LevelColorSequence::SetAll(engine::Color base) {
  Store(_baseColor, base, OnBaseColorChanged);
  Store(_brightColor, ColorExtension::WithBrightness(base, _brightness), OnBrightColorChanged);
  Store(_darkColor, ColorExtension::WithBrightness(base, _darkness), OnDarkColorChanged);
}

void LevelColorSequence::Choose(int level, bool animate) {
  if (_colors.empty()) return;
  // The old blend must end first, or two tweens would write the same colours.
  _tween.Kill();
  // With three colours and levels counted from one, level 7 gives 6 and wraps to index 0; level 0
  // gives -1, which is raised to 0.
  int index = _levelCountFromOne ? level - 1 : level;
  if (index < 0) index = 0;
  _index = index % static_cast<int>(_colors.size());
  engine::Color target = _colors[static_cast<std::size_t>(_index)];
  if (!animate) {
    SetAll(target);
    return;
  }
  engine::Ref<LevelColorSequence> self(this);
  // The start value is the colour currently shown, so a blend cut short continues without a jump.
  _tween = engine::TweenEngine::To([self] { return self ? self->_baseColor : engine::Color(); },
                                   [self](engine::Color c) {
                                     if (self) self->SetAll(c);
                                   },
                                   target, _tweenDuration)
               .SetLink([self] { return static_cast<bool>(self); });
}

void LevelColorSequence::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_levelCountFromOne", _levelCountFromOne);
  v("_tweenDuration", _tweenDuration);
  v("_brightness", _brightness);
  v("_darkness", _darkness);
  v("_colors", _colors);
}

}  // namespace framework
