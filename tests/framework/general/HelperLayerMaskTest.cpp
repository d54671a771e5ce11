/*
 * Checks that lists of layer numbers turn into 32-bit masks and that single layers can be read
 * back out of a mask. One table feeds each list to both the including and the excluding builder,
 * whose results are bitwise complements. The second table covers lookups, including a layer number
 * above 31.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/general/HelperLayerMask.h"

using framework::HelperLayerMask;

namespace {

TEST(HelperLayerMaskTest, MasksOfLayerLists) {
  struct Case {
    std::vector<int> layers;
    int only;
    int exclude;
  };
  // Layer numbers wrap modulo 32: 35 lands on bit 3 and gives 8, and -1 lands on bit 31, the sign
  // bit. For {3, 8} the sum is 8 + 256 = 264.
  const Case cases[] = {
      {{3, 8}, 264, ~264},
      {{0}, 1, -2},
      {{}, 0, -1},
      {{35}, 8, ~8},
      {{31}, static_cast<int>(0x80000000u), 0x7FFFFFFF},
      {{-1}, static_cast<int>(0x80000000u), 0x7FFFFFFF},
      {{3, 3, 35}, 8, ~8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HelperLayerMask::OnlyInclude(c.layers), c.only) << c.layers.size();
    EXPECT_EQ(HelperLayerMask::EverythingExclude(c.layers), c.exclude) << c.layers.size();
  }
  EXPECT_EQ(HelperLayerMask::OnlyInclude({3, 8}), 264);
  EXPECT_EQ(HelperLayerMask::EverythingExclude({0}), -2);
  EXPECT_EQ(HelperLayerMask::OnlyInclude({0}), HelperLayerMask::DEFAULT);
  EXPECT_EQ(HelperLayerMask::EverythingExclude({}), HelperLayerMask::EVERYTHING);
  EXPECT_EQ(HelperLayerMask::OnlyInclude({}), HelperLayerMask::NOTHING);
}

TEST(HelperLayerMaskTest, ContainReadsTheLayersBit) {
  struct Case {
    int mask;
    int layer;
    bool expected;
  };
  const Case cases[] = {
      {264, 8, true}, {264, 3, true}, {264, 35, true}, {264, 4, false},
      {-1, 31, true}, {0, 0, false},  {-2, 0, false},  {-2, 1, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HelperLayerMask::Contain(c.mask, c.layer), c.expected) << c.mask << " " << c.layer;
}

}  // namespace
