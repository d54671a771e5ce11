#pragma once
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "framework/general/EnumNames.h"

namespace engine {
class Camera;
}  // namespace engine

namespace framework {

// Random values from the shared generator (engine::Random). Floats come from [a, b] with both ends
// possible and the bounds in either order; integers from [0, n). Draws happen in the order the
// comments give, which decides the results of a seeded generator.
class HelperRandom {
 public:
  // A declared name of T, each name equally likely (a value declared under two names is twice as
  // likely). The names come from EnumNames<T>. No names give T's zero value and one name gives its
  // value, neither drawing a number; otherwise one integer in [0, name count) is drawn.
  template <typename T>
  requires EnumWithNameList<T> || EnumWithNameCount<T>
  static T Enum() {
    if constexpr (EnumWithNameList<T>) {
      const auto& values = EnumNames<T>::VALUES;
      const int count = static_cast<int>(values.size());
      if (count == 0) return T{};
      if (count == 1) return values[0];
      return values[static_cast<std::size_t>(engine::Random::Range(0, count))];
    } else {
      const int count = EnumNames<T>::COUNT;
      if (count <= 0) return T{};
      if (count == 1) return static_cast<T>(0);
      return static_cast<T>(engine::Random::Range(0, count));
    }
  }

  // x in [v1.x, v2.x], then y in [v1.y, v2.y].
  static engine::Vector2 Vector2(engine::Vector2 v1, engine::Vector2 v2);
  // x in [x1, x2], then y in [y1, y2].
  static engine::Vector2 Vector2(float x1, float y1, float x2, float y2);
  // x in [v1.x, v2.x], then y in [v1.y, v2.y], then z in [v1.z, v2.z].
  static engine::Vector3 Vector3(engine::Vector3 v1, engine::Vector3 v2);
  // x in [x1, x2], then y in [y1, y2], then z in [z1, z2].
  static engine::Vector3 Vector3(float x1, float y1, float z1, float x2, float y2, float z2);

  // One of min, min + 1, ..., max - 1 that is not in `ignoreNumbers`: the entry at a random index
  // of the ascending candidates. The caller keeps at least one candidate; with none, the error is
  // logged and `min` returned without a draw.
  static int IgnoreNumber(int min, int max, std::span<const int> ignoreNumbers);
  static int IgnoreNumber(int min, int max, std::initializer_list<int> ignoreNumbers) {
    return IgnoreNumber(min, max, std::span<const int>(ignoreNumbers.begin(), ignoreNumbers.size()));
  }

  // `count` distinct candidates (as for IgnoreNumber) in the order drawn: each time, a random index
  // into the remaining candidates picks one and takes it out. The caller keeps `count` within the
  // number of candidates; past it, the error is logged and the candidates drawn so far (all of them)
  // are returned.
  static std::vector<int> ListIgnoreNumber(int min, int max, int count, std::span<const int> ignoreNumbers);
  static std::vector<int> ListIgnoreNumber(int min, int max, int count, std::initializer_list<int> ignoreNumbers) {
    return ListIgnoreNumber(min, max, count, std::span<const int>(ignoreNumbers.begin(), ignoreNumbers.size()));
  }

  // Uniform over the union of [minLow, maxLow] and [minHigh, maxHigh] by their joined length:
  // r in [minLow, maxHigh - gap] with gap = minHigh - maxLow, moved up by the gap when above maxLow.
  static float Float(float minLow, float maxLow, float minHigh, float maxHigh);

  // A world point the camera sees: x then y drawn in the viewport rectangle (0..1 across the view),
  // then the distance in [minDistance, maxDistance].
  static engine::Vector3 ViewPortToWorld(const engine::Camera& camera, engine::Rect viewPortRect, float minDistance,
                                         float maxDistance);
  // Up to `testCount` tries of a screen point drawn in the rectangle (x, then y, in pixels), each
  // casting the camera's ray through it against `layerMask` as far as the far clipping plane; the
  // first hit's point goes to `result` and gives true. False, `result` unchanged, when all miss.
  static bool ViewPortToWorld(const engine::Camera& camera, engine::Rect viewPortRect, engine::Vector3& result,
                              int layerMask, int testCount = 10);
  // The same, accepting only hits on objects with this tag (a refused hit is a failed try).
  static bool ViewPortToWorld(const engine::Camera& camera, engine::Rect viewPortRect, engine::Vector3& result,
                              int layerMask, std::string_view tag, int testCount = 10);
  // The same, accepting only hits on objects whose tag is in the list.
  static bool ViewPortToWorld(const engine::Camera& camera, engine::Rect viewPortRect, engine::Vector3& result,
                              int layerMask, std::span<const std::string> tags, int testCount = 10);

 private:
  static bool RayTries(const engine::Camera& camera, engine::Rect rect, engine::Vector3& result, int layerMask,
                       int testCount, const std::function<bool(const std::string&)>& accept);
  static std::vector<int> Candidates(int min, int max, std::span<const int> ignoreNumbers);
};

}  // namespace framework
