#include "engine/ui/Text.h"

#include "engine/core/Reflection.h"

namespace engine {

void Text::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v("_text", _text);
  v("_color", _color);
  v("_fontSize", _fontSize);
}

}  // namespace engine
