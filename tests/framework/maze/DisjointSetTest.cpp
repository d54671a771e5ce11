/*
 * Checks union by rank and path compression through small hand-traced trees. FindImmidiateParent
 * and FindRank expose the stored links as they are, while FindSet follows them to the root and
 * shortens them, so the order of the checks matters: raw links have to be read before a lookup
 * changes them.
 */
#include <gtest/gtest.h>

#include "framework/maze/DisjointSet.h"

using framework::DisjointSet;

TEST(DisjointSet, StartsWithEveryElementItsOwnRootOfRankZero) {
  DisjointSet sets(5);
  EXPECT_EQ(sets.GetLength(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(sets.FindSet(i), i);
    EXPECT_EQ(sets.FindImmidiateParent(i), i);
    EXPECT_EQ(sets.FindRank(i), 0);
  }
}

TEST(DisjointSet, UnionByRankPicksTheRootAndGrowsOnlyEqualRanks) {
  DisjointSet sets(6);
  sets.Union(0, 1);  // equal ranks: 0 goes under 1, 1 grows
  EXPECT_EQ(sets.FindImmidiateParent(0), 1);
  EXPECT_EQ(sets.FindRank(1), 1);

  sets.Union(1, 2);  // rank 1 against rank 0: 2 goes under 1
  EXPECT_EQ(sets.FindImmidiateParent(2), 1);
  EXPECT_EQ(sets.FindRank(1), 1);

  sets.Union(3, 0);  // rank 0 against the root 1 of rank 1: 3 goes under 1
  EXPECT_EQ(sets.FindImmidiateParent(3), 1);
  EXPECT_EQ(sets.FindRank(1), 1);

  sets.Union(2, 0);  // already one set: nothing changes
  EXPECT_EQ(sets.FindRank(1), 1);
  EXPECT_EQ(sets.FindImmidiateParent(1), 1);

  for (int i : {0, 1, 2, 3}) EXPECT_EQ(sets.FindSet(i), 1);
  EXPECT_EQ(sets.FindSet(4), 4);
  EXPECT_EQ(sets.FindSet(5), 5);
}

TEST(DisjointSet, FindSetCompressesThePathAndMakeSetDetaches) {
  DisjointSet sets(8);
  sets.Union(0, 1);  // 0 -> 1
  sets.Union(2, 3);  // 2 -> 3
  sets.Union(1, 3);  // 1 -> 3, rank of 3 is 2
  sets.Union(4, 5);  // 4 -> 5
  sets.Union(6, 7);  // 6 -> 7
  sets.Union(5, 7);  // 5 -> 7
  sets.Union(3, 7);  // 3 -> 7: the chain 0 -> 1 -> 3 -> 7
  // The unions above were called on roots only, so no lookup has yet had a chain to shorten.
  // Calling FindSet(0) before this check would lose the link from 0 to 1.
  EXPECT_EQ(sets.FindImmidiateParent(0), 1);
  EXPECT_EQ(sets.FindRank(7), 3);

  EXPECT_EQ(sets.FindSet(0), 7);
  EXPECT_EQ(sets.FindImmidiateParent(0), 7);
  EXPECT_EQ(sets.FindImmidiateParent(1), 7);

  // 7 is already its own parent here, so the visible effect is its rank dropping from 3 to 0.
  sets.MakeSet(7);
  EXPECT_EQ(sets.FindRank(7), 0);
  EXPECT_EQ(sets.FindSet(7), 7);
}
