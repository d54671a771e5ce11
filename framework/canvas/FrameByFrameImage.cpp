/*
 * Steps through a list of sprite names with a routine that lives from enable to disable. The image
 * reference is taken once at creation, and the routine reads it again before each sprite. The
 * index is local to the routine, so every enable starts again at the first sprite.
 */
#include "framework/canvas/FrameByFrameImage.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"

namespace framework {

void FrameByFrameImage::OnCreate() { _image = engine::Ref<engine::Image>(GetComponent<engine::Image>()); }

void FrameByFrameImage::OnEnable() {
  if (_sprites.empty()) {
    engine::Log::Warning("FrameByFrameImage {}: no sprites", GetSceneObject().GetName());
    return;
  }
  StartRoutine(Play());
}

void FrameByFrameImage::OnDisable() { StopAllRoutines(); }

engine::Routine FrameByFrameImage::Play() {
  std::size_t i = 0;
  for (;;) {
    if (i < _sprites.size()) {
      if (engine::Image* image = _image.Get()) {
        image->SetSprite(_sprites[i]);
        image->SetNativeSize();
      }
      // Even a zero interval waits for the next frame; without a wait here the sprites would run
      // through within a single frame.
      if (_interval <= 0)
        co_await engine::NextFrame();
      else if (_timeScale)
        co_await engine::WaitForSeconds{_interval};
      else
        co_await engine::WaitForSecondsRealtime{_interval};
      ++i;
      continue;
    }
    if (_loopInterval > 0) {
      if (_timeScale)
        co_await engine::WaitForSeconds{_loopInterval};
      else
        co_await engine::WaitForSecondsRealtime{_loopInterval};
    }
    i = 0;
  }
}

void FrameByFrameImage::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_sprites", _sprites);
  v("_interval", _interval);
  v("_loopInterval", _loopInterval);
  v("_timeScale", _timeScale);
}

}  // namespace framework
