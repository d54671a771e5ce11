#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/LineRenderer.h"

namespace framework {

// The aim line: casts a ray straight ahead of its object and draws a two-point line, in the
// object's local space, from the object to what the ray hit (or to a fixed far point), keeping the
// hit for whoever fires along it. The ray is cast each frame and also when the line is shown, so
// the hit read at any moment is never older than the line on screen; while the object is inactive
// IsHit and Hit keep the values of its last active frame.
class AutoLineRendererRaycast : public engine::Component {
  HN_TYPE(AutoLineRendererRaycast, engine::Component)

  bool IsHit() const { return _isHit; }
  // The last hit (point, normal, distance, collider); meaningful only while IsHit is true.
  const engine::RaycastHit& Hit() const { return _hit; }
  // The end point when nothing is hit, (0, 0, _maxDistance) as it was when the component was created.
  engine::Vector3 GetDefaultDestination() const { return _defaultDestination; }
  engine::LineRenderer* GetLineRenderer() const { return _lineRenderer.Get(); }

  // Casts the ray now and sends both points to the line renderer: what each frame does.
  void Cast();

  void Fields(engine::FieldVisitor& v) override;

  // Per-scene fields: the layers the ray can hit (layer 0 only by default) and its length.
  int _layerMask = 1;
  float _maxDistance = 100.0f;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnUpdate() override;

 private:
  bool _isHit = false;
  engine::RaycastHit _hit;
  engine::Ref<engine::LineRenderer> _lineRenderer;
  std::array<engine::Vector3, 2> _positions{};
  engine::Vector3 _defaultDestination;
};

}  // namespace framework
