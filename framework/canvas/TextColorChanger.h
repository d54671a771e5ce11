#pragma once
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Text;
}

namespace framework {

// Letters that cycle through colours: each step colours the text's characters with the colours in
// turn (spaces, tabs and line feeds keep theirs and take no colour) and moves the bands one
// character on, to the right when `_leftToRight`, else to the left. The text's own markup is
// stripped first, so the text can be changed meanwhile. Needs at least one colour.
class TextColorChanger : public engine::Component {
  HN_TYPE(TextColorChanger, engine::Component)

  static constexpr const char* PATTERN = "<color=#{0}>{1}</color>";
  static const std::string IGNORE_CHARS;

  // One step on `text`, starting with colour `offset`: the marked-up result.
  static std::string Colorize(const std::string& text, const std::vector<engine::Color>& colors, int offset,
                              bool leftToRight);
  // Every markup tag removed.
  static std::string StripTags(const std::string& text);

  void SetColors(std::vector<engine::Color> colors) { _colors = std::move(colors); }
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine Run();
  void Step();

  std::vector<engine::Color> _colors;
  bool _leftToRight = true;
  float _interval = 1.0f;
  float _delay = 0.0f;
  engine::Ref<engine::Text> _text;
  int _offsetColor = 0;
};

}  // namespace framework
