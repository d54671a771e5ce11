#pragma once
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <ranges>

#include "engine/core/Random.h"
#include "framework/extension/Array2D.h"

namespace framework {

// Operations on arrays: C arrays, std::array, std::vector, std::span and other contiguous ranges.
class ArrayExtension {
 public:
  // True at the first element that `item` compares equal to (item == element), scanning from the
  // front; false when none does.
  template <std::ranges::input_range R, typename U>
  static bool Contains(const R& array, const U& item) {
    for (const auto& element : array)
      if (item == element) return true;
    return false;
  }

  // Shuffles in place with the shared generator, filling the last position first: while n > 1, draw
  // k in [0, n), take one from n and exchange elements k and n. One element or none draws nothing.
  template <std::ranges::random_access_range R>
  static void Shuffle(R&& array) {
    auto first = std::ranges::begin(array);
    auto n = static_cast<std::int64_t>(std::ranges::size(array));
    while (n > 1) {
      int k = engine::Random::Range(0, static_cast<int>(n));
      --n;
      std::ranges::iter_swap(first + k, first + n);
    }
  }

  // Shuffles a two-dimensional array over its row-major flat indices: for n from Size() - 1 down to
  // 1, draw k in [0, n + 1) and exchange the elements at flat indices n and k.
  template <typename T>
  static void Shuffle(Array2D<T>& array) {
    auto& data = array.Data();
    for (auto n = static_cast<std::int64_t>(data.size()) - 1; n >= 1; --n) {
      int k = engine::Random::Range(0, static_cast<int>(n + 1));
      std::ranges::iter_swap(data.begin() + n, data.begin() + k);
    }
  }
};

}  // namespace framework
