#pragma once
#include "engine/ui/Graphic.h"

namespace framework {

// A graphic that draws nothing: its rectangle only catches touches.
class EmptyGraphic : public engine::Graphic {
  HN_TYPE(EmptyGraphic, engine::Graphic)

 protected:
  void PopulateMesh(engine::UiMesh& mesh, const engine::Rect& rect) override;
};

}  // namespace framework
