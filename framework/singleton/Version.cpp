/*
 * Writes the formatted application version into a text element once, at creation.
 */
#include "framework/singleton/Version.h"

#include "engine/core/Application.h"
#include "engine/core/Format.h"
#include "engine/core/Reflection.h"

namespace framework {

void Version::OnCreate() {
  // A text set beforehand wins over the one on the same object.
  if (!_text) _text = GetComponent<engine::Text>();
  if (engine::Text* text = _text.Get()) text->SetText(engine::Format(_format, engine::Application::Version()));
}

void Version::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_format", _format);
  v("_text", _text);
}

}  // namespace framework
