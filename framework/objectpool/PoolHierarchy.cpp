/*
 * Reparents an object and resets its local placement, adding a UI rectangle when the new parent
 * has one.
 */
#include "framework/objectpool/PoolHierarchy.h"

#include "engine/core/Quaternion.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "framework/extension/RectTransformExtension.h"

namespace framework {

void PoolHierarchy::PlaceUnder(engine::SceneObject& object, engine::Transform* parent) {
  engine::Transform& t = object.GetTransform();
  // Returns before the resets below, so position, rotation and scale are not set here for a root
  // object.
  if (!parent) {
    t.SetParent(nullptr, true);
    return;
  }
  t.SetParent(parent, false);
  t.SetLocalPosition(engine::Vector3::Zero());
  t.SetLocalRotation(engine::Quaternion::Identity());
  t.SetLocalScale(engine::Vector3::One());
  if (parent->GetSceneObject().GetComponent<engine::RectTransform>()) {
    // An existing rectangle is reused; one is added only when missing.
    auto* rect = object.GetComponent<engine::RectTransform>();
    if (!rect) rect = object.AddComponent<engine::RectTransform>();
    RectTransformExtension::FullScreen(*rect, true);
  }
}

}  // namespace framework
