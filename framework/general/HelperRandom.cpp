/*
 * Draws vectors, integers and split-range floats from the shared generator. The vector overloads
 * unpack into the component forms, and both integer pickers build their pool with Candidates
 * before drawing an index into it. Since the generator is shared, adding, dropping or reordering a
 * draw changes the later results of a seeded run.
 */
#include "framework/general/HelperRandom.h"

#include "engine/core/Log.h"
#include "framework/extension/ArrayExtension.h"

namespace framework {

// Each component is drawn in a statement of its own: the order of the draws is part of the result.

engine::Vector2 HelperRandom::Vector2(engine::Vector2 v1, engine::Vector2 v2) {
  return Vector2(v1.x, v1.y, v2.x, v2.y);
}

engine::Vector2 HelperRandom::Vector2(float x1, float y1, float x2, float y2) {
  const float x = engine::Random::Range(x1, x2);
  const float y = engine::Random::Range(y1, y2);
  return {x, y};
}

engine::Vector3 HelperRandom::Vector3(engine::Vector3 v1, engine::Vector3 v2) {
  return Vector3(v1.x, v1.y, v1.z, v2.x, v2.y, v2.z);
}

engine::Vector3 HelperRandom::Vector3(float x1, float y1, float z1, float x2, float y2, float z2) {
  const float x = engine::Random::Range(x1, x2);
  const float y = engine::Random::Range(y1, y2);
  const float z = engine::Random::Range(z1, z2);
  return {x, y, z};
}

// Tests each number of the range against the ignore list, so the cost grows with the product of
// their sizes. The result is ascending, and empty when max <= min.
std::vector<int> HelperRandom::Candidates(int min, int max, std::span<const int> ignoreNumbers) {
  std::vector<int> candidates;
  for (int i = min; i < max; ++i)
    if (!ArrayExtension::Contains(ignoreNumbers, i)) candidates.push_back(i);
  return candidates;
}

int HelperRandom::IgnoreNumber(int min, int max, std::span<const int> ignoreNumbers) {
  std::vector<int> candidates = Candidates(min, max, ignoreNumbers);
  if (candidates.empty()) {
    engine::Log::Error("IgnoreNumber: no number in [{}, {}) is left to pick", min, max);
    // This fallback may itself be one of the ignored numbers.
    return min;
  }
  return candidates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
}

std::vector<int> HelperRandom::ListIgnoreNumber(int min, int max, int count, std::span<const int> ignoreNumbers) {
  std::vector<int> candidates = Candidates(min, max, ignoreNumbers);
  std::vector<int> result;
  // A count of zero or less returns an empty list without drawing.
  for (int i = 0; i < count; ++i) {
    if (candidates.empty()) {
      engine::Log::Error("ListIgnoreNumber: {} numbers asked for, only {} in [{}, {}) to pick", count, result.size(),
                         min, max);
      break;
    }
    const auto index = static_cast<std::ptrdiff_t>(engine::Random::Range(0, static_cast<int>(candidates.size())));
    result.push_back(candidates[static_cast<std::size_t>(index)]);
    // Erasing keeps the rest in ascending order, which fixes what the next index refers to;
    // swapping in the last entry would change seeded results.
    candidates.erase(candidates.begin() + index);
  }
  return result;
}

float HelperRandom::Float(float minLow, float maxLow, float minHigh, float maxHigh) {
  // With the ranges [0, 1] and [3, 5] the gap is 2 and r is drawn from [0, 3]: 0.5 stays 0.5,
  // while 2 becomes 4. Exactly 1 stays in the low range.
  const float gap = minHigh - maxLow;
  const float r = engine::Random::Range(minLow, maxHigh - gap);
  return r > maxLow ? r + gap : r;
}

}  // namespace framework
