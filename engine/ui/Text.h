#pragma once
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

// A text label of the user interface. The canvas draws it; until it does, it is the text and its
// look, readable by tests and tools.
class Text : public Component {
  HN_TYPE(Text, Component)

  const std::string& GetText() const { return _text; }
  void SetText(std::string text) { _text = std::move(text); }
  Color GetColor() const { return _color; }
  void SetColor(Color c) { _color = c; }
  int GetFontSize() const { return _fontSize; }
  void SetFontSize(int size) { _fontSize = size; }

  void Fields(FieldVisitor& v) override;

 private:
  std::string _text;
  Color _color = Color::White();
  int _fontSize = 32;
};

}  // namespace engine
