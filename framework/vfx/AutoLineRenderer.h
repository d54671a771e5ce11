#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"
#include "engine/render/LineRenderer.h"

namespace framework {

// Draws a polyline through a list of node objects, following them each frame after animation. A
// node's point is its local position (relative to its own parent). The number of nodes is fixed
// when the component is created: nodes added later are not drawn, and a node destroyed meanwhile
// keeps its last point.
class AutoLineRenderer : public engine::Component {
  HN_TYPE(AutoLineRenderer, engine::Component)

  // Replaces the nodes by the direct children of this object, in child order (an authoring step).
  void GetChilds();
  int GetCount() const { return _count; }
  const std::vector<engine::Vector3>& GetPositions() const { return _positions; }

  void Fields(engine::FieldVisitor& v) override;

  std::vector<engine::Ref<engine::Transform>> _nodes;

 protected:
  void OnCreate() override;
  void OnLateUpdate() override;

 private:
  engine::Ref<engine::LineRenderer> _lineRenderer;
  int _count = 0;
  std::vector<engine::Vector3> _positions;
};

}  // namespace framework
