/*
 * Feeds a line renderer the local positions of a list of nodes. Creation fixes the point count and
 * sizes the position buffer; each late update then refreshes the points from their nodes and sends
 * them on.
 */
#include "framework/vfx/AutoLineRenderer.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "framework/extension/TransformExtension.h"

namespace framework {

void AutoLineRenderer::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_nodes", _nodes);
}

void AutoLineRenderer::GetChilds() {
  _nodes.clear();
  for (engine::Transform* child : TransformExtension::GetChilds(GetTransform())) _nodes.emplace_back(child);
}

void AutoLineRenderer::OnCreate() {
  _lineRenderer = GetComponent<engine::LineRenderer>();
  _count = static_cast<int>(_nodes.size());
  _positions.assign(static_cast<std::size_t>(_count), engine::Vector3::Zero());
  if (engine::LineRenderer* line = _lineRenderer.Get()) line->SetPositionCount(_count);
}

void AutoLineRenderer::OnLateUpdate() {
  engine::LineRenderer* line = _lineRenderer.Get();
  for (int i = 0; i < _count; ++i) {
    auto index = static_cast<std::size_t>(i);
    // _nodes is public and can shrink after creation while _count stays the same; a point without
    // a node is sent with its last position, or zero if it never had one.
    if (index < _nodes.size())
      if (engine::Transform* node = _nodes[index].Get()) _positions[index] = node->GetLocalPosition();
    if (line) line->SetPosition(i, _positions[index]);
  }
}

}  // namespace framework
