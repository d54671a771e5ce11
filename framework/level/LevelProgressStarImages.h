#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/EventSubscription.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
}

namespace framework {

// Shows the stars earned in the level on a row of images: as many as were earned, from the first,
// take `_litColor`, the rest `_dimColor`.
class LevelProgressStarImages : public engine::Component {
  HN_TYPE(LevelProgressStarImages, engine::Component)

  void Fields(engine::FieldVisitor& v) override;

  engine::Color GetLitColor() const { return _litColor; }
  engine::Color GetDimColor() const { return _dimColor; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Show(int stars);

  std::vector<engine::Ref<engine::Image>> _images;
  engine::Color _litColor = engine::Color::FromRgb(0xF6C343);
  engine::Color _dimColor = engine::Color::FromRgb(0xB9A88A);
  engine::EventSubscription _starChanged;
};

}  // namespace framework
