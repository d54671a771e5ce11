#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "engine/core/Random.h"
#include "framework/pathfinding/GridOpenList.h"

using framework::GridOpenList;

namespace {

// The order the open list must keep: lowest F, then lowest H, then the entry added first.
using Reference = std::set<std::tuple<float, float, int, int>>;  // F, H, listing number, cell

// The keys a four-direction search lists, F within 2 of the last F taken, or now and then
// (`strayShare`) any key at all, whole or not, which the buckets cannot hold.
float NextF(float lastF, float strayShare) {
  if (engine::Random::Range(0.0f, 1.0f) < strayShare) {
    return engine::Random::Range(0, 2) == 0 ? static_cast<float>(engine::Random::Range(0, 400))
                                            : engine::Random::Range(0.0f, 400.0f);
  }
  return lastF + static_cast<float>(2 * engine::Random::Range(0, 2));
}

}  // namespace

TEST(GridOpenList, TakesEntriesInTheSearchesOrderInEveryForm) {
  struct Case {
    const char* name;
    bool buckets;
    float strayShare;
  };
  const Case cases[] = {
      {"heap", false, 0.0f},
      {"buckets", true, 0.0f},
      {"buckets spilling to the heap", true, 0.01f},
      {"heap with any keys", false, 0.5f},
  };
  GridOpenList open;  // kept from case to case, as a search keeps it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int seed = 0; seed < 20; ++seed) {
      engine::Random::InitState(seed);
      constexpr int H_LIMIT = 64;
      open.Begin(c.buckets, H_LIMIT);
      Reference reference;
      int listed = 0;
      float lastF = static_cast<float>(engine::Random::Range(0, 50));
      for (int step = 0; step < 2000; ++step) {
        if (reference.empty() || engine::Random::Range(0, 100) < 55) {
          float f = NextF(lastF, c.strayShare);
          // Whole H under the limit, now and then beyond it.
          float h = static_cast<float>(engine::Random::Range(0, c.strayShare > 0.0f ? H_LIMIT + 8 : H_LIMIT));
          int cell = engine::Random::Range(0, 1000);
          open.Push(f, h, cell);
          reference.emplace(f, h, listed++, cell);
        } else {
          ASSERT_FALSE(open.Empty());
          auto lowest = reference.begin();
          ASSERT_EQ(open.Pop(), std::get<3>(*lowest)) << "step " << step;
          lastF = std::get<0>(*lowest);
          reference.erase(lowest);
        }
      }
      while (!reference.empty()) {
        ASSERT_EQ(open.Pop(), std::get<3>(*reference.begin()));
        reference.erase(reference.begin());
      }
      EXPECT_TRUE(open.Empty());
    }
  }
}
