/*
 * Checks membership tests and shuffling on arrays, lists and two-dimensional grids. The shuffle
 * tests rest on the shared state of Random: they seed it, replay the expected draws by hand, keep
 * the state that results, seed it again with the same number and run the real shuffle. Both the
 * order of the items and the end state must match, so a shuffle that is fair but draws in another
 * order or too often still fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "framework/extension/ArrayExtension.h"
#include "framework/extension/ListExtension.h"

using engine::Random;
using framework::Array2D;
using framework::ArrayExtension;
using framework::ListExtension;

namespace {

// Equal to any text of the same length: shows whose equality test Contains uses.
struct SameLength {
  std::size_t length;
  bool operator==(const std::string& s) const { return s.size() == length; }
};

TEST(ArrayExtensionTest, ContainsUsesTheItemsEquality) {
  const int numbers[] = {4, 8, 15};
  EXPECT_TRUE(ArrayExtension::Contains(numbers, 15));
  EXPECT_FALSE(ArrayExtension::Contains(numbers, 16));
  EXPECT_FALSE(ArrayExtension::Contains(std::vector<int>{}, 0));
  const std::vector<std::string> words{"ab", "abc"};
  EXPECT_TRUE(ArrayExtension::Contains(words, SameLength{3}));
  EXPECT_FALSE(ArrayExtension::Contains(words, SameLength{4}));
  EXPECT_TRUE(ArrayExtension::Contains(words, "abc"));
}

// The shuffle as it must draw: while n > 1, k in [0, n), n - 1, exchange k and n.
template <typename T>
std::vector<T> ReferenceShuffle(std::vector<T> v) {
  // Three items draw from [0, 3) to fill position 2, then from [0, 2) to fill position 1; position
  // 0 keeps what is left. So n items cost n - 1 draws.
  for (int n = static_cast<int>(v.size()); n > 1;) {
    int k = Random::Range(0, n);
    --n;
    std::swap(v[static_cast<std::size_t>(k)], v[static_cast<std::size_t>(n)]);
  }
  return v;
}

TEST(ArrayExtensionTest, ShuffleFillsTheLastPositionFirst) {
  const std::vector<int> original{1, 2, 3, 4, 5, 6, 7};
  Random::InitState(17);
  const std::vector<int> expected = ReferenceShuffle(original);
  const Random::State after = Random::GetState();

  Random::InitState(17);
  std::array<int, 7> array{1, 2, 3, 4, 5, 6, 7};
  ArrayExtension::Shuffle(array);
  EXPECT_TRUE(std::equal(array.begin(), array.end(), expected.begin(), expected.end()));
  EXPECT_EQ(Random::GetState(), after);

  Random::InitState(17);
  std::vector<int> list = original;
  ListExtension::Shuffle(list);
  EXPECT_EQ(list, expected);
  EXPECT_EQ(Random::GetState(), after);
}

TEST(ArrayExtensionTest, ShuffleOfOneElementDrawsNothingAndOfTwoDrawsOnce) {
  Random::InitState(3);
  const Random::State start = Random::GetState();
  std::vector<int> one{42};
  ListExtension::Shuffle(one);
  int array[] = {42};
  ArrayExtension::Shuffle(array);
  std::vector<int> none;
  ListExtension::Shuffle(none);
  EXPECT_EQ(one, std::vector<int>{42});
  EXPECT_EQ(array[0], 42);
  EXPECT_EQ(Random::GetState(), start);

  // The shuffles above drew nothing, so this draw begins at `start` and leaves the state that a
  // shuffle of two must reach.
  Random::Range(0, 2);
  const Random::State afterOne = Random::GetState();
  for (int round = 0; round < 2; ++round) {
    Random::SetState(start);
    std::vector<int> two{1, 2};
    if (round == 0) {
      ListExtension::Shuffle(two);
    } else {
      ArrayExtension::Shuffle(two);
    }
    EXPECT_EQ(Random::GetState(), afterOne);
  }
}

TEST(ArrayExtensionTest, ShuffleReachesEveryPermutation) {
  Random::InitState(5);
  std::vector<std::vector<int>> seen;
  // Six orders are possible, so 600 tries give about a hundred of each; the fixed seed makes the
  // outcome repeatable.
  for (int i = 0; i < 600; ++i) {
    std::vector<int> v{0, 1, 2};
    ListExtension::Shuffle(v);
    if (std::find(seen.begin(), seen.end(), v) == seen.end()) seen.push_back(v);
  }
  EXPECT_EQ(seen.size(), 6u);
}

TEST(ArrayExtensionTest, ShuffleOfATwoDimensionalArrayWorksOnRowMajorIndices) {
  Array2D<int> grid(2, 3);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) grid(r, c) = r * 10 + c;
  ASSERT_EQ(grid.Data(), (std::vector<int>{0, 1, 2, 10, 11, 12}));

  Random::InitState(29);
  std::vector<int> expected = grid.Data();
  // Here n is the last index, not the count: six cells give n = 5 down to 1 with draws from [0, n
  // + 1), the same five draws ReferenceShuffle would make. Flat index 4 is row 1, column 1.
  for (int n = 5; n >= 1; --n) {
    int k = Random::Range(0, n + 1);
    std::swap(expected[static_cast<std::size_t>(n)], expected[static_cast<std::size_t>(k)]);
  }
  const Random::State after = Random::GetState();

  Random::InitState(29);
  ArrayExtension::Shuffle(grid);
  EXPECT_EQ(grid.Data(), expected);
  EXPECT_EQ(grid.Rows(), 2);
  EXPECT_EQ(grid.Columns(), 3);
  EXPECT_EQ(Random::GetState(), after);

  // One cell or none leaves nothing to exchange, so the generator must still stand at `after`.
  Array2D<int> single(1, 1, 9);
  Array2D<int> empty(0, 4);
  ArrayExtension::Shuffle(single);
  ArrayExtension::Shuffle(empty);
  EXPECT_EQ(single(0, 0), 9);
  EXPECT_EQ(empty.Size(), 0u);
  EXPECT_EQ(Random::GetState(), after);
}

}  // namespace
