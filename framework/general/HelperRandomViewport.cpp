// HelperRandom's picks of world points through a camera.
#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "framework/general/HelperRandom.h"

namespace framework {

using engine::Random;

// The distance is passed as the z component of the viewport point. The three draws are separate
// statements so that their order is fixed.
engine::Vector3 HelperRandom::ViewPortToWorld(const engine::Camera& camera, engine::Rect rect, float minDistance,
                                              float maxDistance) {
  float x = Random::Range(rect.x, rect.x + rect.width);
  float y = Random::Range(rect.y, rect.y + rect.height);
  float d = Random::Range(minDistance, maxDistance);
  return camera.ViewportToWorldPoint({x, y, d});
}

// Shared by the three ray-casting overloads, which differ only in `accept`. Each try takes two
// draws, hit or miss, so the number of draws depends on how soon a hit is accepted.
bool HelperRandom::RayTries(const engine::Camera& camera, engine::Rect rect, engine::Vector3& result, int layerMask,
                            int testCount, const std::function<bool(const std::string&)>& accept) {
  // Returns before any draw, leaving the generator untouched.
  if (testCount <= 0) return false;
  auto width = static_cast<float>(engine::Screen::Width());
  auto height = static_cast<float>(engine::Screen::Height());
  for (int i = 0; i < testCount; ++i) {
    // The rectangle is given in fractions of the screen and scaled to pixels here: x 0.25 and
    // width 0.5 on an 800-pixel-wide screen draw from 200 to 600.
    float sx = Random::Range(rect.x * width, (rect.x + rect.width) * width);
    float sy = Random::Range(rect.y * height, (rect.y + rect.height) * height);
    engine::Ray ray = camera.ScreenPointToRay(engine::Vector2(sx, sy));
    auto hit = engine::Physics::Raycast(ray, camera.GetFarClipPlane(), layerMask);
    if (!hit) continue;
    engine::Collider* collider = hit->collider.Get();
    // An empty `accept` takes any hit, even one whose collider is gone. With a filter, a missing
    // collider counts as a refusal, and it is tested first because the tag is read through it.
    if (accept && (!collider || !accept(collider->GetSceneObject().GetTag()))) continue;
    result = hit->point;
    return true;
  }
  return false;
}

bool HelperRandom::ViewPortToWorld(const engine::Camera& camera, engine::Rect rect, engine::Vector3& result,
                                   int layerMask, int testCount) {
  return RayTries(camera, rect, result, layerMask, testCount, {});
}

bool HelperRandom::ViewPortToWorld(const engine::Camera& camera, engine::Rect rect, engine::Vector3& result,
                                   int layerMask, std::string_view tag, int testCount) {
  // The lambda holds only a view of the caller's tag, which is enough because RayTries finishes
  // using it before this call returns.
  return RayTries(camera, rect, result, layerMask, testCount, [tag](const std::string& t) { return t == tag; });
}

bool HelperRandom::ViewPortToWorld(const engine::Camera& camera, engine::Rect rect, engine::Vector3& result,
                                   int layerMask, std::span<const std::string> tags, int testCount) {
  // The span is likewise a view of the caller's list. An empty list refuses every hit, so all
  // tries are used up and the result is false.
  return RayTries(camera, rect, result, layerMask, testCount,
                  [tags](const std::string& t) { return std::find(tags.begin(), tags.end(), t) != tags.end(); });
}

}  // namespace framework
