/*
 * Lays out a string as textured quads taken from a distance-field font. Setters only store a value
 * and mark the vertices dirty; the work happens when the mesh is filled. There the string is
 * decoded to code points with optional colours, broken into lines, and drawn in up to three passes
 * over the same lines. Measuring the preferred size runs the same decoding and breaking and
 * overwrites the same arrays, so neither may count on what the other left there.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/render/Font.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/SdfFont.h"

namespace engine {

Text::Text() { _raycastTarget = false; }

void Text::SetText(std::string text) {
  if (text == _text) return;
  _text = std::move(text);
  SetVerticesDirty();
}
void Text::SetFontSize(int size) {
  if (size == _fontSize) return;
  _fontSize = size;
  SetVerticesDirty();
}
void Text::SetAlignment(EAnchor a) {
  if (a == _alignment) return;
  _alignment = a;
  SetVerticesDirty();
}
void Text::SetHorizontalOverflow(EHorizontalOverflow o) {
  if (o == _horizontalOverflow) return;
  _horizontalOverflow = o;
  SetVerticesDirty();
}
void Text::SetVerticalOverflow(EVerticalOverflow o) {
  if (o == _verticalOverflow) return;
  _verticalOverflow = o;
  SetVerticesDirty();
}
void Text::SetLineSpacing(float s) {
  if (s == _lineSpacing) return;
  _lineSpacing = s;
  SetVerticesDirty();
}
void Text::SetKerning(bool on) {
  if (on == _kerning) return;
  _kerning = on;
  SetVerticesDirty();
}
void Text::SetRichText(bool on) {
  if (on == _richText) return;
  _richText = on;
  SetVerticesDirty();
}
void Text::SetOutline(Color color, float width) {
  _outlineColor = color;
  // A negative width counts as no outline. Unlike the setters above, this one marks the mesh dirty
  // even when nothing changed.
  _outlineWidth = std::max(0.0f, width);
  SetVerticesDirty();
}
void Text::SetShadow(Color color, Vector2 offset) {
  _shadowColor = color;
  _shadowOffset = offset;
  SetVerticesDirty();
}

void Text::SetFont(AssetRef<SdfFont> font) {
  _font = std::move(font);
  SetVerticesDirty();
}

// Null when no font is set and the default could not be made, so callers test it before use.
const std::shared_ptr<SdfFont>& Text::Face() const { return _font ? _font.Shared() : SdfFont::Default(); }

std::shared_ptr<Texture> Text::MainTexture() const {
  const auto& font = Face();
  return font ? font->Atlas() : nullptr;
}

namespace {

// "#RRGGBB" or "#RRGGBBAA".
bool ParseHexColor(std::string_view hex, Color& out) {
  if (hex.size() != 7 && hex.size() != 9) return false;
  if (hex[0] != '#') return false;
  unsigned v[4] = {0, 0, 0, 255};
  // Each step reads the two digits at k + 1 and k + 2. For #FF8000 the bytes are 255, 128 and 0,
  // and alpha keeps its preset 255.
  for (std::size_t k = 0; k + 1 < hex.size(); k += 2) {
    unsigned byte = 0;
    for (std::size_t j = 1 + k; j < 3 + k; ++j) {
      char c = hex[j];
      unsigned d = c >= '0' && c <= '9'   ? static_cast<unsigned>(c - '0')
                   : c >= 'a' && c <= 'f' ? static_cast<unsigned>(c - 'a' + 10)
                   : c >= 'A' && c <= 'F' ? static_cast<unsigned>(c - 'A' + 10)
                                          : 16u;
      // Gives up before out is written, so a bad colour leaves the caller's value alone.
      if (d > 15) return false;
      byte = byte * 16 + d;
    }
    v[k / 2] = byte;
  }
  out = {static_cast<float>(v[0]) / 255.0f, static_cast<float>(v[1]) / 255.0f, static_cast<float>(v[2]) / 255.0f,
         static_cast<float>(v[3]) / 255.0f};
  return true;
}

}  // namespace

// Fills _codes and, with rich text on, a parallel _codeColors; with it off that array stays empty.
// Colour tags nest through the stack. A tag that is unknown, malformed or closes nothing is kept
// as ordinary characters.
void Text::Decode() {
  _codes.clear();
  _codeColors.clear();
  std::string_view s = _text;
  std::vector<Color> stack;
  for (std::size_t i = 0; i < s.size();) {
    if (_richText && s[i] == '<') {
      std::size_t close = s.find('>', i);
      if (close != std::string_view::npos) {
        std::string_view tag = s.substr(i + 1, close - i - 1);
        Color c;
        if (tag.starts_with("color=") && ParseHexColor(tag.substr(6), c)) {
          stack.push_back(c);
          i = close + 1;
          continue;
        }
        if (tag == "/color" && !stack.empty()) {
          stack.pop_back();
          i = close + 1;
          continue;
        }
      }
    }
    // Moves i past the character it decodes; the loop has no step of its own.
    _codes.push_back(Font::NextCodePoint(s, i));
    // An alpha of -1 marks a character outside any tag, which PopulateMesh draws in the text's own
    // colour.
    if (_richText) _codeColors.push_back(stack.empty() ? Color(0, 0, 0, -1) : stack.back());
  }
}

// Adds the kerning towards the next character, so the result depends on the neighbour too. An
// advance of 30 with kerning -2 at scale 0.5 gives 14.
float Text::Advance(const SdfFont& font, std::size_t i, float scale) const {
  float a = font.Find(_codes[i]).advance;
  if (_kerning && i + 1 < _codes.size()) a += font.Kerning(_codes[i], _codes[i + 1]);
  return a * scale;
}

// Lines are half-open ranges into _codes. A width of zero or less turns wrapping off, leaving only
// newlines to split. At 10 pixels a character and 50 allowed, "aaa bbb" overflows at the second b
// and becomes the ranges 0 to 3 and 4 to 7, each 30 wide.
void Text::BreakLines(const SdfFont& font, float maxWidth) {
  _lines.clear();
  float scale = static_cast<float>(_fontSize) / SdfFont::BASE_SIZE;
  bool wrap = _horizontalOverflow == EHorizontalOverflow::Wrap && maxWidth > 0;
  std::size_t begin = 0, lastSpace = std::string::npos;
  float width = 0, widthAtSpace = 0;
  for (std::size_t i = 0; i < _codes.size(); ++i) {
    char32_t c = _codes[i];
    if (c == U'\n') {
      _lines.push_back({begin, i, width});
      begin = i + 1;
      width = 0;
      lastSpace = std::string::npos;
      continue;
    }
    float a = Advance(font, i, scale);
    // The small allowance absorbs rounding. Requiring i > begin leaves at least one character on
    // each wrapped line, however narrow the space, and spaces may overhang because they are
    // trimmed below.
    if (wrap && width + a > maxWidth + 0.01f && i > begin && c != U' ') {
      if (lastSpace != std::string::npos && lastSpace > begin) {
        _lines.push_back({begin, lastSpace, widthAtSpace});
        begin = lastSpace + 1;
        width = 0;
        // The characters after the space move to the new line, so its width so far is measured
        // again.
        for (std::size_t k = begin; k < i; ++k) width += Advance(font, k, scale);
      } else {
        // A word with no usable space before it is cut just ahead of the character that does not
        // fit.
        _lines.push_back({begin, i, width});
        begin = i;
        width = 0;
      }
      lastSpace = std::string::npos;
    }
    if (c == U' ') {
      lastSpace = i;
      widthAtSpace = width;
    }
    width += a;
  }
  // Added even for empty text, so _lines is never empty afterwards; PopulateMesh relies on that
  // for front().
  _lines.push_back({begin, _codes.size(), width});
  // Trailing spaces take no room at the line's end.
  for (Line& line : _lines)
    while (line.end > line.begin && _codes[line.end - 1] == U' ') {
      --line.end;
      line.width -= Advance(font, line.end, scale);
    }
}

// Wraps nowhere, so the width is that of the longest line between newlines. Empty text still
// measures one line high, and outline and shadow add nothing.
Vector2 Text::PreferredSize() const {
  const auto& font = Face();
  if (!font) return {};
  auto* self = const_cast<Text*>(this);
  self->Decode();
  self->BreakLines(*font, 0);
  float w = 0;
  for (const Line& l : _lines) w = std::max(w, l.width);
  auto size = static_cast<float>(_fontSize);
  return {w, font->LineHeight(size) * _lineSpacing * static_cast<float>(_lines.size())};
}

void Text::PopulateMesh(UiMesh& mesh, const Rect& rect) {
  const auto& font = Face();
  if (!font || _fontSize <= 0) return;
  Decode();
  BreakLines(*font, rect.width);
  if (_codes.empty()) return;
  auto size = static_cast<float>(_fontSize);
  float scale = size / SdfFont::BASE_SIZE;
  float lineHeight = font->LineHeight(size) * _lineSpacing;
  float ascent = font->Ascent(size), descent = font->Descent(size);
  float glyphHeight = ascent - descent;
  float total = lineHeight * static_cast<float>(_lines.size() - 1) + glyphHeight;
  // Depends on the numeric order of EAnchor: value 5 gives column 2 and row 1, right-aligned and
  // vertically centred.
  int column = static_cast<int>(_alignment) % 3, row = static_cast<int>(_alignment) / 3;
  float top = row == 0 ? rect.y + rect.height : row == 1 ? rect.y + (rect.height + total) / 2 : rect.y + total;

  struct Pass {
    Color32 color;
    Vector2 offset;
    float dilate;
  };
  // Filled in drawing order, shadow, outline, then text, so later quads cover earlier ones. The
  // alpha of _color scales all three, which makes them fade together.
  Pass passes[3];
  int passCount = 0;
  float outline = std::min(_outlineWidth, size * 0.25f);
  // The edge lies at 0.5 and empty atlas at 0, so the cap stops the moved edge short of filling
  // the whole quad. It equals about 7.2 pixels at the base size, within the 8 of padding.
  float dilate = std::min(SdfFont::DistanceForPixels(outline, size), 0.45f);
  if (_shadowOffset != Vector2::Zero() && _shadowColor.a > 0)
    passes[passCount++] = {Color32::From(_shadowColor * Color(1, 1, 1, _color.a)), _shadowOffset, dilate};
  if (outline > 0 && _outlineColor.a > 0)
    passes[passCount++] = {Color32::From(_outlineColor * Color(1, 1, 1, _color.a)), {}, dilate};
  passes[passCount++] = {Color32::From(_color), {}, 0.0f};
  const int mainPass = passCount - 1;

  for (int p = 0; p < passCount; ++p) {
    const Pass& pass = passes[p];
    float baseline = top - ascent;
    for (const Line& line : _lines) {
      // Drops lines that reach more than half a pixel below the rectangle, but keeps the first one
      // even if it does not fit.
      if (_verticalOverflow == EVerticalOverflow::Truncate && baseline + descent < rect.y - 0.5f &&
          &line != &_lines.front())
        break;
      float pen = column == 0   ? rect.x
                  : column == 1 ? rect.x + (rect.width - line.width) / 2
                                : rect.x + rect.width - line.width;
      for (std::size_t i = line.begin; i < line.end; ++i) {
        const SdfFont::Glyph& g = font->Find(_codes[i]);
        // Characters without a shape, such as spaces, get no quad but still move the pen.
        if (g.x1 > g.x0) {
          Vector2 min{pen + g.x0 * scale + pass.offset.x, baseline + g.y0 * scale + pass.offset.y};
          Vector2 max{pen + g.x1 * scale + pass.offset.x, baseline + g.y1 * scale + pass.offset.y};
          Color32 color = pass.color;
          // Tag colours apply to the text pass only; shadow and outline keep one colour. The size
          // test covers rich text being off.
          if (p == mainPass && i < _codeColors.size() && _codeColors[i].a >= 0)
            color = Color32::From(_codeColors[i] * Color(1, 1, 1, _color.a));
          mesh.AddQuad(min, max, {g.u0, g.v0}, {g.u1, g.v1}, color, {1.0f, pass.dilate});
        }
        // The same advance that BreakLines summed, so the drawn line matches the width used to
        // align it.
        pen += Advance(*font, i, scale);
      }
      baseline -= lineHeight;
    }
  }
}

void Text::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  v("_text", _text);
  // The font is read into a copy and handed to SetFont only if it differs, so a changed font also
  // marks the vertices dirty.
  AssetRef<SdfFont> font = _font;
  v("_font", font);
  if (v.IsReading() && !(font == _font)) SetFont(std::move(font));
  v("_fontSize", _fontSize);
  v("_alignment", _alignment);
  v("_horizontalOverflow", _horizontalOverflow);
  v("_verticalOverflow", _verticalOverflow);
  v("_lineSpacing", _lineSpacing);
  v("_kerning", _kerning);
  v("_richText", _richText);
  v("_outlineColor", _outlineColor);
  v("_outlineWidth", _outlineWidth);
  v("_shadowColor", _shadowColor);
  v("_shadowOffset", _shadowOffset);
}

}  // namespace engine
