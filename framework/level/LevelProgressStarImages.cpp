/*
 * Recolors a row of images to match the level manager's star count, on enabling and on each change
 * event until disabling.
 */
#include "framework/level/LevelProgressStarImages.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"
#include "framework/level/LevelManager.h"

namespace framework {

void LevelProgressStarImages::OnEnable() {
  Show(LevelManager::Instance()->GetProgressStar());
  _starChanged = LevelManager::OnProgressStarChanged.Subscribe(this, &LevelProgressStarImages::Show);
}

void LevelProgressStarImages::OnDisable() { _starChanged.Reset(); }

void LevelProgressStarImages::Show(int stars) {
  int i = 0;
  for (const engine::Ref<engine::Image>& ref : _images) {
    // With three images and `stars` 2, images 0 and 1 are lit; an empty reference is skipped but
    // still uses up its position.
    if (engine::Image* image = ref.Get()) image->SetColor(i < stars ? _litColor : _dimColor);
    ++i;
  }
}

void LevelProgressStarImages::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_images", _images);
  v("_litColor", _litColor);
  v("_dimColor", _dimColor);
}

}  // namespace framework
