/*
 * Makes the UI components known to the type registry and gives the asset cache a loader for
 * distance-field fonts, all from one call.
 */
#include "engine/ui/UiTypes.h"

#include <stdexcept>

#include "engine/core/AssetCache.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SdfFont.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

// The font loader is added only when SdfFont has none, so a loader registered earlier stays in
// place, also when this runs again.
void RegisterUiTypes() {
  TypeRegistry::Register<Text, RectTransform, Canvas, CanvasScaler, CanvasGroup, Graphic, Image, RectMask, SafeArea,
                         Selectable, Button, Toggle, ToggleGroup, Slider, ScrollRect, EventSystem>();
  SpriteAtlas::Register();
  // AssetRef<SdfFont> fields: "ui" is fonts/ui.sdf, the face highnoon-assets bakes.
  if (!AssetCache::HasLoader<SdfFont>())
    AssetCache::RegisterLoader<SdfFont>("font", "fonts", ".sdf", [](const std::filesystem::path& file) {
      std::string error;
      // Read tells of a failure by an empty result and a message; the exception carries that
      // message out through the loader, which has no other way to return it.
      auto font = SdfFont::Read(file, error);
      if (!font) throw std::runtime_error(error);
      return font;
    });
}

}  // namespace engine
