#pragma once
#include <string>
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/Color.h"
#include "engine/render/IScreenLabel.h"
#include "engine/ui/Graphic.h"

namespace engine {

class SdfFont;

// Text on the canvas, in the distance-field font: sharp at any size, with an optional outline
// and drop shadow drawn from the same atlas. Lines break at '\n' and, when wrapping, at the
// last space that fits (a word longer than the line breaks where it must); the block is aligned
// inside the rectangle. Broken UTF-8 shows the replacement character. With a ScreenPosition
// instead of a RectTransform the text is a plain screen label.
class Text : public Graphic, public IScreenLabel {
  HN_TYPE(Text, Graphic)

  enum class EAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
  };
  enum class EHorizontalOverflow { Wrap = 0, Overflow = 1 };
  enum class EVerticalOverflow { Truncate = 0, Overflow = 1 };

  Text();

  const std::string& GetText() const { return _text; }
  void SetText(std::string text);
  int GetFontSize() const { return _fontSize; }
  void SetFontSize(int size);
  EAnchor GetAlignment() const { return _alignment; }
  void SetAlignment(EAnchor a);
  EHorizontalOverflow GetHorizontalOverflow() const { return _horizontalOverflow; }
  void SetHorizontalOverflow(EHorizontalOverflow o);
  EVerticalOverflow GetVerticalOverflow() const { return _verticalOverflow; }
  void SetVerticalOverflow(EVerticalOverflow o);
  float GetLineSpacing() const { return _lineSpacing; }
  void SetLineSpacing(float s);
  bool GetKerning() const { return _kerning; }
  void SetKerning(bool on);
  // Colour markup in the text: "<color=#RRGGBB>" or "<color=#RRGGBBAA>" up to "</color>" (nested
  // tags stack). Off by default, when the text shows as it is written.
  bool GetRichText() const { return _richText; }
  void SetRichText(bool on);
  // An outline of `width` pixels (0: none), at most a quarter of the font size.
  void SetOutline(Color color, float width);
  Color GetOutlineColor() const { return _outlineColor; }
  float GetOutlineWidth() const { return _outlineWidth; }
  // A shadow moved by `offset` pixels (zero: none).
  void SetShadow(Color color, Vector2 offset);
  Color GetShadowColor() const { return _shadowColor; }
  Vector2 GetShadowOffset() const { return _shadowOffset; }

  // The size of the text laid out without a width limit.
  Vector2 PreferredSize() const;
  // Lines of the last layout.
  int LineCount() const { return static_cast<int>(_lines.size()); }

  std::shared_ptr<Texture> MainTexture() const override;

  std::string_view LabelText() const override { return _text; }
  Color LabelColor() const override { return _color; }
  float LabelSize() const override { return static_cast<float>(_fontSize); }
  bool LabelVisible() const override { return IsActiveAndEnabled(); }

  // The face, a font asset ("fonts/ui.sdf"); none is the UI's default font.
  const AssetRef<SdfFont>& GetFont() const { return _font; }
  void SetFont(AssetRef<SdfFont> font);

  void Fields(FieldVisitor& v) override;

 protected:
  void PopulateMesh(UiMesh& mesh, const Rect& rect) override;

 private:
  struct Line {
    std::size_t begin, end;  // code points [begin, end)
    float width;
  };
  void Decode();
  float Advance(const SdfFont& font, std::size_t i, float scale) const;
  void BreakLines(const SdfFont& font, float maxWidth);
  const std::shared_ptr<SdfFont>& Face() const;

  std::string _text;
  AssetRef<SdfFont> _font;
  int _fontSize = 32;
  EAnchor _alignment = EAnchor::UpperLeft;
  EHorizontalOverflow _horizontalOverflow = EHorizontalOverflow::Wrap;
  EVerticalOverflow _verticalOverflow = EVerticalOverflow::Truncate;
  float _lineSpacing = 1.0f;
  bool _kerning = true;
  bool _richText = false;
  Color _outlineColor = Color::Black();
  float _outlineWidth = 0.0f;
  Color _shadowColor{0, 0, 0, 0.5f};
  Vector2 _shadowOffset;

  std::vector<char32_t> _codes;
  // With rich text: each code point's colour from its markup, alpha below 0 for the text's own.
  std::vector<Color> _codeColors;
  std::vector<Line> _lines;
};

}  // namespace engine
