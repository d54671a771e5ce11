/*
 * Casts a ray along the object's forward direction and draws a two-point line to the hit, or to a
 * default end point. Creation prepares the renderer and both points; enabling and each update then
 * run Cast, which refreshes the hit state before it sends the line.
 */
#include "framework/vfx/AutoLineRendererRaycast.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"

namespace framework {

void AutoLineRendererRaycast::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_layerMask", _layerMask);
  v("_maxDistance", _maxDistance);
}

void AutoLineRendererRaycast::OnCreate() {
  _lineRenderer = GetComponent<engine::LineRenderer>();
  if (engine::LineRenderer* line = _lineRenderer.Get()) {
    line->SetUseWorldSpace(false);
    line->SetPositionCount(2);
  }
  _defaultDestination = engine::Vector3(0.0f, 0.0f, _maxDistance);
  // Index 0 stays at the local origin; Cast replaces only index 1.
  _positions = {engine::Vector3::Zero(), _defaultDestination};
}

// Shown again: the hit is taken now, not left from the last frame the line was active.
void AutoLineRendererRaycast::OnEnable() { Cast(); }

void AutoLineRendererRaycast::OnUpdate() { Cast(); }

void AutoLineRendererRaycast::Cast() {
  engine::Transform& t = GetTransform();
  std::optional<engine::RaycastHit> hit =
      engine::Physics::Raycast(t.GetPosition(), t.Forward(), _maxDistance, _layerMask);
  _isHit = hit.has_value();
  if (_isHit) _hit = *hit;
  // The hit point is in world space while the line is drawn in local space, so it is converted;
  // the default point is already local.
  _positions[1] = _isHit ? t.InverseTransformPoint(_hit.point) : _defaultDestination;
  if (engine::LineRenderer* line = _lineRenderer.Get()) {
    line->SetPosition(0, _positions[0]);
    line->SetPosition(1, _positions[1]);
  }
}

}  // namespace framework
