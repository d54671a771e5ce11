/*
 * Turns an anchor and a pixel offset into a screen point and hands the label found on the same
 * object to the screen batch there. Enabling and disabling keep the registry that AddLabels walks
 * up to date.
 */
#include "engine/render/ScreenPosition.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/render/Font.h"
#include "engine/render/IScreenLabel.h"
#include "engine/render/ScreenBatch.h"

namespace engine {

void ScreenPosition::OnEnable() { EnabledRegistry<ScreenPosition>::Get().Add(this, _registry); }
void ScreenPosition::OnDisable() { RemoveEnabled<ScreenPosition>(_registry); }

Vector2 ScreenPosition::ScreenPoint(int w, int h) const {
  // On an 800 x 600 screen, anchor (0.5, 0.5) with offset (10, -20) gives (410, 280).
  return {_anchor.x * static_cast<float>(w) + _offset.x, _anchor.y * static_cast<float>(h) + _offset.y};
}

void ScreenPosition::AddLabels(ScreenBatch& batch, int w, int h) {
  const auto& all = EnabledRegistry<ScreenPosition>::Get().Items();
  if (all.empty()) return;
  const auto& font = Font::Default();
  // Without a default font no label is added.
  if (!font) return;
  for (ScreenPosition* p : all) {
    const IScreenLabel* label = p->GetComponent<IScreenLabel>();
    // The component may sit on an object without a label; hidden and empty labels are passed over
    // too.
    if (!label || !label->LabelVisible() || label->LabelText().empty()) continue;
    batch.AddText(*font, label->LabelText(), p->ScreenPoint(w, h), label->LabelSize(), label->LabelColor(), p->_pivot);
  }
}

void ScreenPosition::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v("_anchor", _anchor);
  v("_offset", _offset);
  v("_pivot", _pivot);
}

}  // namespace engine
