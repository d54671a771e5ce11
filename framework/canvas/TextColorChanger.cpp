/*
 * Recolours a text character by character at intervals, moving the colours along by one place each
 * time. A routine started on enable calls Step, which strips the tags from the current text,
 * colours it again from the offset and advances the offset. The text component itself holds the
 * string between steps, so a text set from elsewhere is picked up at the next one.
 */
#include "framework/canvas/TextColorChanger.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <regex>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/render/Font.h"
#include "engine/ui/Text.h"

namespace framework {

const std::string TextColorChanger::IGNORE_CHARS = std::string(" ") + '\n' + '\t';

namespace {

std::string Hex(const engine::Color& c) {
  // Clamped before scaling so each channel fits two hex digits: 0.5 gives 128, written 80.
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return fmt::format("{:02X}{:02X}{:02X}", byte(c.r), byte(c.g), byte(c.b));
}

}  // namespace

std::string TextColorChanger::StripTags(const std::string& text) {
  // The shortest match takes each tag alone; a greedy one would remove all of "<b>a</b>".
  static const std::regex TAG("<.*?>");
  return std::regex_replace(text, TAG, "");
}

std::string TextColorChanger::Colorize(const std::string& text, const std::vector<engine::Color>& colors, int offset,
                                       bool leftToRight) {
  if (colors.empty()) return text;
  const int count = static_cast<int>(colors.size());
  std::string out;
  int k = offset;
  std::string_view s = text;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t start = i;
    const char32_t c = engine::Font::NextCodePoint(s, i);
    const std::string character(s.substr(start, i - start));
    // The range check comes before the cast, as U+0120 cut to one byte would pass for a space.
    // Ignored characters use up no colour.
    if (c < 128 && IGNORE_CHARS.find(static_cast<char>(c)) != std::string::npos) {
      out += character;
      continue;
    }
    // Wraps negative values too: after index 0, left to right goes to -1, which with three colours
    // becomes 2.
    const int index = ((k % count) + count) % count;
    out += engine::Format(PATTERN, Hex(colors[static_cast<std::size_t>(index)]), character);
    k = leftToRight ? index - 1 : index + 1;
  }
  return out;
}

void TextColorChanger::OnCreate() {
  _text = engine::Ref<engine::Text>(GetComponent<engine::Text>());
  if (engine::Text* text = _text.Get()) {
    text->SetColor(engine::Color::White());
    text->SetRichText(true);
  }
}

void TextColorChanger::OnEnable() {
  if (_colors.empty()) {
    engine::Log::Warning("TextColorChanger {}: no colours", GetSceneObject().GetName());
    return;
  }
  StartRoutine(Run());
}

void TextColorChanger::OnDisable() { StopAllRoutines(); }

void TextColorChanger::Step() {
  engine::Text* text = _text.Get();
  if (!text || _colors.empty()) return;
  const int count = static_cast<int>(_colors.size());
  if (_offsetColor >= count) _offsetColor -= count;
  // Tags from the previous step are removed first, or they would be coloured as characters
  // themselves.
  text->SetText(Colorize(StripTags(text->GetText()), _colors, _offsetColor, _leftToRight));
  _offsetColor += 1;
}

engine::Routine TextColorChanger::Run() {
  if (_delay > 0) co_await engine::WaitForSeconds{_delay};
  for (;;) {
    Step();
    if (_interval > 0)
      co_await engine::WaitForSeconds{_interval};
    else
      co_await engine::NextFrame();
  }
}

void TextColorChanger::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_colors", _colors);
  v("_leftToRight", _leftToRight);
  v("_interval", _interval);
  v("_delay", _delay);
}

}  // namespace framework
