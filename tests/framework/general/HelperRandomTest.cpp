/*
 * Checks random helpers by replaying the shared generator: a test sets or saves its state, makes
 * the expected raw draws, restores the state and calls the helper. Equal results then pin the
 * values as well as the order of draws. Tests that compare states also fix how many draws a call
 * may use, which matters because each extra draw would shift later results. Statistical tests
 * cover the gap in split ranges and the chances of enum values, starting from a fixed seed so that
 * they repeat exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "framework/general/HelperRandom.h"

using engine::Random;
using engine::Vector2;
using engine::Vector3;
using framework::HelperRandom;

namespace {

// AlsoFirst has the same value as First, so the enum has three names but two distinct values.
enum class EAlias { First, Second, AlsoFirst = First };
enum class EOne { Only = 7 };
enum class ENone {};
enum class ECounted { A, B, C, D };

}  // namespace

template <>
struct framework::EnumNames<EAlias> {
  // The alias is listed as its own entry, which is what gives its value two chances out of three.
  static constexpr std::array VALUES{EAlias::First, EAlias::Second, EAlias::AlsoFirst};
};
template <>
struct framework::EnumNames<EOne> {
  static constexpr std::array VALUES{EOne::Only};
};
template <>
struct framework::EnumNames<ENone> {
  static constexpr std::array<ENone, 0> VALUES{};
};
template <>
struct framework::EnumNames<ECounted> {
  // A count without a value list suits this enum because its values run 0 to 3 without holes.
  static constexpr int COUNT = 4;
};

namespace {

class HelperRandomTest : public ::testing::Test {
 protected:
  void SetUp() override { Random::InitState(1234); }
};

TEST_F(HelperRandomTest, Vector3DrawsXThenYThenZFromTheSharedGenerator) {
  Random::InitState(99);
  // The bounds are passed in reversed order, as the helper gets them below, so minimum and maximum
  // need not be sorted.
  const float x = Random::Range(1.0f, -1.0f);
  const float y = Random::Range(5.0f, 5.0f);
  const float z = Random::Range(-2.0f, 8.0f);
  // Captured after the three expected draws; the helper must leave the generator in this same
  // state.
  const Random::State after = Random::GetState();

  Random::InitState(99);
  const Vector3 v = HelperRandom::Vector3(Vector3{1, 5, -2}, Vector3{-1, 5, 8});
  EXPECT_EQ(v, (Vector3{x, y, z}));
  EXPECT_EQ(Random::GetState(), after) << "exactly three draws";
  EXPECT_GE(v.x, -1.0f);
  EXPECT_LE(v.x, 1.0f);
  EXPECT_EQ(v.y, 5.0f);

  Random::InitState(99);
  EXPECT_EQ(HelperRandom::Vector3(1, 5, -2, -1, 5, 8), v);
  EXPECT_EQ(HelperRandom::Vector3(Vector3{}, Vector3{}), Vector3{});
}

TEST_F(HelperRandomTest, Vector2DrawsXThenY) {
  Random::InitState(5);
  const float x = Random::Range(-3.0f, 3.0f);
  const float y = Random::Range(10.0f, 20.0f);
  Random::InitState(5);
  EXPECT_EQ(HelperRandom::Vector2(Vector2{-3, 10}, Vector2{3, 20}), (Vector2{x, y}));
  Random::InitState(5);
  EXPECT_EQ(HelperRandom::Vector2(-3, 10, 3, 20), (Vector2{x, y}));
}

TEST_F(HelperRandomTest, FloatDrawsOnceAndNeverFallsInTheGap) {
  bool low = false;
  bool high = false;
  for (int i = 0; i < 20000; ++i) {
    const float f = HelperRandom::Float(0, 1, 3, 4);
    ASSERT_FALSE(f > 1.0f && f < 3.0f) << f;
    ASSERT_GE(f, 0.0f);
    ASSERT_LE(f, 4.0f);
    low = low || f < 1.0f;
    high = high || f > 3.0f;
  }
  // Without this, a helper that stayed on one side of the gap would pass the loop.
  EXPECT_TRUE(low && high);

  Random::InitState(3);
  const float r = Random::Range(0.0f, 2.0f);
  Random::InitState(3);
  // The two parts have length 1 each, so one draw from 0 to 2 covers both. A draw above 1 is
  // shifted by the gap of 2: 1.5 becomes 3.5, while 0.5 stays.
  EXPECT_EQ(HelperRandom::Float(0, 1, 3, 4), r > 1.0f ? r + 2.0f : r);
}

TEST_F(HelperRandomTest, IgnoreNumberPicksAmongTheAscendingCandidates) {
  const std::vector<int> ignore{2, 4, 9};
  const std::vector<int> candidates{0, 1, 3, 5, 6, 7, 8};
  std::vector<int> seen;
  for (int i = 0; i < 2000; ++i) {
    Random::State before = Random::GetState();
    const int n = HelperRandom::IgnoreNumber(0, 9, ignore);
    // Going back to the saved state lets the next Range repeat the helper's draw. That draw also
    // moves the generator on, so the next round starts from a new state.
    Random::SetState(before);
    // The upper bound is exclusive: Range(0, 7) gives an index from 0 to 6 into the seven
    // candidates.
    ASSERT_EQ(n, candidates[static_cast<std::size_t>(Random::Range(0, 7))]);
    seen.push_back(n);
  }
  std::sort(seen.begin(), seen.end());
  seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
  EXPECT_EQ(seen, candidates);

  const std::array<int, 2> ignoreArray{5, 6};
  // The range 5 to 8 excludes 8, so with 5 and 6 ignored only 7 is left.
  EXPECT_EQ(HelperRandom::IgnoreNumber(5, 8, ignoreArray), 7);
  EXPECT_EQ(HelperRandom::IgnoreNumber(-3, -2, {}), -3);
}

TEST_F(HelperRandomTest, IgnoreNumberWithoutCandidatesLogsAndDrawsNothing) {
  engine::LogCapture log;
  const Random::State before = Random::GetState();
  // Every number in the range is ignored here, and the next range is empty. Both calls fall back
  // to the minimum and log one error each.
  EXPECT_EQ(HelperRandom::IgnoreNumber(3, 5, {3, 4}), 3);
  EXPECT_EQ(HelperRandom::IgnoreNumber(5, 5, {}), 5);
  EXPECT_EQ(Random::GetState(), before);
  EXPECT_EQ(log.Count(engine::ELogLevel::Error), 2);
}

TEST_F(HelperRandomTest, ListIgnoreNumberDrawsDistinctNumbersInDrawOrder) {
  for (int round = 0; round < 50; ++round) {
    // Asking for five out of five candidates must give each once, so the sorted result is the
    // whole range.
    std::vector<int> all = HelperRandom::ListIgnoreNumber(0, 5, 5, {});
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all, (std::vector<int>{0, 1, 2, 3, 4}));
  }

  Random::InitState(8);
  std::vector<int> candidates{10, 12, 13, 14};
  std::vector<int> expected;
  // Models drawing without replacement: the chosen entry is erased and the rest keep their order,
  // so the index ranges shrink from 4 to 3 to 2.
  for (int i = 0; i < 3; ++i) {
    const int k = Random::Range(0, static_cast<int>(candidates.size()));
    expected.push_back(candidates[static_cast<std::size_t>(k)]);
    candidates.erase(candidates.begin() + k);
  }
  Random::InitState(8);
  const std::vector<int> ignore{11};
  EXPECT_EQ(HelperRandom::ListIgnoreNumber(10, 15, 3, ignore), expected);
  EXPECT_TRUE(HelperRandom::ListIgnoreNumber(10, 15, 0, ignore).empty());
}

TEST_F(HelperRandomTest, ListIgnoreNumberAskedForTooManyLogsAndReturnsAllCandidates) {
  engine::LogCapture log;
  // Only 0, 2 and 3 are available for the six requested, so the result is shorter than asked.
  std::vector<int> all = HelperRandom::ListIgnoreNumber(0, 4, 6, {1});
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(log.Count(engine::ELogLevel::Error), 1);
}

TEST_F(HelperRandomTest, EnumGivesEachDeclaredNameTheSameChance) {
  int first = 0;
  const int draws = 30000;
  for (int i = 0; i < draws; ++i) first += HelperRandom::Enum<EAlias>() == EAlias::First;
  EXPECT_NEAR(static_cast<double>(first) / draws, 2.0 / 3.0, 0.02) << "a value under two names is twice as likely";

  std::array<int, 4> counted{};
  for (int i = 0; i < 4000; ++i) ++counted[static_cast<std::size_t>(HelperRandom::Enum<ECounted>())];
  // Each of the four values is expected about 1000 times in 4000 draws, so 850 leaves room for
  // chance.
  for (int c : counted) EXPECT_GT(c, 850);

  Random::InitState(21);
  const int k = Random::Range(0, 3);
  Random::InitState(21);
  EXPECT_EQ(HelperRandom::Enum<EAlias>(), framework::EnumNames<EAlias>::VALUES[static_cast<std::size_t>(k)]);
}

TEST_F(HelperRandomTest, EnumWithOneNameOrNoneDrawsNothing) {
  const Random::State before = Random::GetState();
  EXPECT_EQ(HelperRandom::Enum<EOne>(), EOne::Only);
  EXPECT_EQ(HelperRandom::Enum<ENone>(), ENone{});
  EXPECT_EQ(Random::GetState(), before);
}

}  // namespace
