/*
 * Copies one component's reflected fields onto another, doing nothing when both are the same
 * object.
 */
#include "framework/extension/ObjectExtension.h"

#include "engine/core/SceneFile.h"

namespace framework {

engine::Component& ObjectExtension::GetCopyOf(engine::Component& source, const engine::Component& other) {
  if (&source != &other) engine::CopyFields(source, other);
  return source;
}

}  // namespace framework
