#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/EventSubscription.h"
#include "engine/tween/Tween.h"

namespace framework {

// A colour theme per level: the colours of `_colors` in turn, repeating over the levels, each with
// a bright and a dark variant. Scene elements follow the three colours through the events; a
// change of level blends to the next theme over `_tweenDuration`.
class LevelColorSequence : public engine::Component {
  HN_TYPE(LevelColorSequence, engine::Component)

  ~LevelColorSequence() override;

  engine::Event<engine::Color> OnBaseColorChanged;
  engine::Event<engine::Color> OnBrightColorChanged;
  engine::Event<engine::Color> OnDarkColorChanged;

  int GetIndex() const { return _index; }
  engine::Color GetBaseColor() const { return _baseColor; }
  engine::Color GetBrightColor() const { return _brightColor; }
  engine::Color GetDarkColor() const { return _darkColor; }
  void SetColors(std::vector<engine::Color> colors) { _colors = std::move(colors); }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleLevelChanged(int level);
  void Choose(int level, bool animate);
  void SetAll(engine::Color base);
  static void Store(engine::Color& field, engine::Color value, engine::Event<engine::Color>& changed);

  bool _levelCountFromOne = true;
  float _tweenDuration = 1.0f;
  float _brightness = 0.4f;
  float _darkness = -0.4f;
  std::vector<engine::Color> _colors;
  int _index = 0;
  engine::Color _baseColor;
  engine::Color _brightColor;
  engine::Color _darkColor;
  engine::Tween _tween;
  engine::EventSubscription _levelChanged;
};

}  // namespace framework
