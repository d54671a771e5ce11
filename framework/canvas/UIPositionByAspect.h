#pragma once
#include "engine/core/Component.h"
#include "engine/core/Vector2.h"

namespace framework {

// Places its element by the screen's shape when created: one anchored position for each of 2:1,
// 16:9, 5:3, 16:10, 3:2 and 4:3 (the longer side over the shorter).
class UIPositionByAspect : public engine::Component {
  HN_TYPE(UIPositionByAspect, engine::Component)

  // The position for aspect ratio r.
  engine::Vector2 PositionFor(float r) const;
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCreate() override;

 private:
  engine::Vector2 _position21;
  engine::Vector2 _position169;
  engine::Vector2 _position53;
  engine::Vector2 _position1610;
  engine::Vector2 _position32;
  engine::Vector2 _position43;
};

}  // namespace framework
