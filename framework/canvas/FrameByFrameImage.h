#pragma once
#include <string>
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"

namespace engine {
class Image;
}

namespace framework {

// A flip-book on the image of its element: each sprite in turn for `_interval` seconds (one frame
// when 0), sized to the sprite, then a pause of `_loopInterval` after the last and round again.
// Waits count game time, or real time when `_timeScale` is off. Needs at least one sprite.
class FrameByFrameImage : public engine::Component {
  HN_TYPE(FrameByFrameImage, engine::Component)

  const std::vector<engine::AssetRef<engine::Sprite>>& GetSprites() const { return _sprites; }
  void SetSprites(std::vector<engine::AssetRef<engine::Sprite>> sprites) { _sprites = std::move(sprites); }
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine Play();

  std::vector<engine::AssetRef<engine::Sprite>> _sprites;
  float _interval = 0.5f;
  float _loopInterval = 0.0f;
  bool _timeScale = true;
  engine::Ref<engine::Image> _image;
};

}  // namespace framework
