/*
 * Resizes a graphic's rectangle against a pair of bounds without changing its aspect. Both
 * resizing methods divide the size by the same ratio and differ only in when they apply it.
 */
#include "framework/extension/GraphicExtension.h"

#include <algorithm>

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "framework/extension/RectTransformExtension.h"

namespace framework {

namespace {
// The larger of the two size-to-bound ratios: 200 x 100 within 100 x 100 gives 2, and dividing by
// it gives 100 x 50.
float Ratio(engine::Vector2 size, float maxWidth, float maxHeight) {
  float rx = maxWidth > 0 ? size.x / maxWidth : 0.0f, ry = maxHeight > 0 ? size.y / maxHeight : 0.0f;
  return std::max(rx, ry);
}
}  // namespace

void GraphicExtension::ClampSize(engine::Graphic& g, float maxWidth, float maxHeight) {
  engine::RectTransform* rt = g.GetRectTransform();
  if (!rt) return;
  engine::Vector2 size = rt->GetSize();
  float r = Ratio(size, maxWidth, maxHeight);
  if (r > 1) RectTransformExtension::SetSize(*rt, size / r);
}

void GraphicExtension::ExtendSize(engine::Graphic& g, float maxWidth, float maxHeight) {
  engine::RectTransform* rt = g.GetRectTransform();
  if (!rt) return;
  engine::Vector2 size = rt->GetSize();
  float r = Ratio(size, maxWidth, maxHeight);
  // The ratio is 0 when no bound counts or the size is zero; the size then stays, which avoids a
  // division by zero.
  if (r > 0) RectTransformExtension::SetSize(*rt, size / r);
}

void GraphicExtension::SetNativeSizeWithClamp(engine::Graphic& g, float maxWidth, float maxHeight) {
  g.SetNativeSize();
  ClampSize(g, maxWidth, maxHeight);
}

void GraphicExtension::SetNativeSizeWithExtend(engine::Graphic& g, float maxWidth, float maxHeight) {
  g.SetNativeSize();
  ExtendSize(g, maxWidth, maxHeight);
}

}  // namespace framework
