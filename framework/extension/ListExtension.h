#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/Random.h"

namespace framework {

// Operations on lists (std::vector).
class ListExtension {
 public:
  // Shuffles in place with the shared generator, filling the last position first: while n > 1, draw
  // k in [0, n), take one from n and exchange elements k and n. One element or none draws nothing.
  template <typename T, typename A>
  static void Shuffle(std::vector<T, A>& list) {
    auto n = static_cast<std::int64_t>(list.size());
    while (n > 1) {
      int k = engine::Random::Range(0, static_cast<int>(n));
      --n;
      std::ranges::iter_swap(list.begin() + k, list.begin() + n);
    }
  }
};

}  // namespace framework
