/*
 * Checks what SlotMap promises about its ids and storage: an erased id finds nothing even after
 * its slot is used again, values keep their address while the map grows, and a value's destructor
 * may call back into the map. An id is an index plus a generation, and the tests compare the two
 * parts separately to tell a reused slot from a reused id.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SlotMap.h"

using engine::SlotId;
using engine::SlotMap;

TEST(SlotMap, ErasedIdsNeverFindAgainAndValuesNeverMove) {
  SlotMap<std::string, 2> map;  // blocks of four, so growth happens often
  SlotId a = map.Emplace("a");
  std::string* where = map.Find(a);
  std::vector<SlotId> more;
  for (int i = 0; i < 20; ++i) more.push_back(map.Emplace(std::to_string(i)));
  EXPECT_EQ(map.Find(a), where) << "growth moves nothing";
  EXPECT_EQ(map.Size(), 21u);

  EXPECT_TRUE(map.Erase(a));
  EXPECT_FALSE(map.Erase(a));
  EXPECT_EQ(map.Find(a), nullptr);
  SlotId reused = map.Emplace("again");
  EXPECT_EQ(reused.index, a.index) << "freed slots are reused";
  EXPECT_NE(reused.generation, a.generation);
  EXPECT_EQ(map.Find(a), nullptr);
  EXPECT_EQ(*map.Find(reused), "again");
  // A default id and an index beyond the slots are both answered with null.
  EXPECT_EQ(map.Find(SlotId{}), nullptr);
  EXPECT_EQ(map.Find(SlotId{999, 1}), nullptr);

  std::vector<std::string> seen;
  map.ForEach([&](SlotId id, std::string& v) {
    if (id.index < 3) seen.push_back(v);
  });
  // Slot 0 holds the value that took a's place; slots 1 and 2 hold the first two numbers of the
  // loop.
  EXPECT_EQ(seen, (std::vector<std::string>{"again", "0", "1"}));
  map.Clear();
  EXPECT_TRUE(map.Empty());
  EXPECT_EQ(map.Find(more[5]), nullptr);
}

TEST(SlotMap, AValueDestructorMayUseTheMap) {
  // Erasing one value adds another from its destructor, as a routine's frames may start a routine.
  struct Node;
  using Map = SlotMap<Node>;
  struct Node {
    Map* map = nullptr;
    bool spawn = false;
    ~Node() {
      if (spawn) map->Emplace(Node{});
    }
  };
  Map map;
  SlotId first = map.Emplace();
  map.Find(first)->map = &map;
  map.Find(first)->spawn = true;
  // The destructor runs during this call and adds a Node whose spawn is false, so the chain ends
  // after one. The size of 1 below is that new node.
  map.Erase(first);
  EXPECT_EQ(map.Size(), 1u);
  EXPECT_EQ(map.Find(first), nullptr);
}

TEST(SlotMap, ProcessWideGenerationsNeverMatchAnotherMapNorValuesAfterTheStorageIsDropped) {
  using Map = SlotMap<int, 2, engine::ESlotGenerations::ProcessWide>;
  Map first;
  Map second;
  SlotId a = first.Emplace(1);
  SlotId b = second.Emplace(2);
  ASSERT_EQ(a.index, b.index);
  EXPECT_NE(a.generation, b.generation);
  EXPECT_EQ(second.Find(a), nullptr) << "an id of one map names nothing in another";
  EXPECT_EQ(first.Find(b), nullptr);

  first.Erase(a);
  SlotId reused = first.Emplace(3);
  EXPECT_EQ(reused.index, a.index);
  EXPECT_EQ(first.Find(a), nullptr);

  for (int i = 0; i < 9; ++i) first.Emplace(i);
  // Ten values are live, the reused one and nine more; blocks of four round that up to 12.
  EXPECT_EQ(first.Capacity(), 12u);
  first.ReleaseStorage();
  EXPECT_EQ(first.Capacity(), 0u);
  EXPECT_EQ(first.SlotCount(), 0u);
  SlotId fresh = first.Emplace(4);
  EXPECT_EQ(fresh.index, 0u) << "a fresh storage hands out slots from the start";
  EXPECT_EQ(first.Find(reused), nullptr) << "nor does an id from before the release name the new value";
  EXPECT_EQ(*first.Find(fresh), 4);
}
