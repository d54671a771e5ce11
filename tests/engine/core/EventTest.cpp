#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Event.h"

using engine::Event;

namespace {
struct Listener {
  std::vector<int>* seen;
  void On(int v) { seen->push_back(v); }
};
}  // namespace

TEST(Event, EmptyRaiseIsSafeAndCallbacksRunInOrder) {
  Event<int> e;
  e.Raise(1);
  std::vector<int> seen;
  e.Add([&](int v) { seen.push_back(v * 10); });
  e.Add([&](int v) { seen.push_back(v * 100); });
  e.Raise(2);
  EXPECT_EQ(seen, (std::vector<int>{20, 200}));
}

TEST(Event, ChangesDuringRaiseTakeEffectFromTheNextRaise) {
  Event<> e;
  std::vector<std::string> seen;
  engine::EventHandle second = 0;
  e.Add([&] {
    seen.push_back("first");
    e.Add([&] { seen.push_back("added"); });
    e.Remove(second);
  });
  second = e.Add([&] { seen.push_back("second"); });
  e.Raise();
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
  seen.clear();
  e.Raise();
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "added"}));
}

TEST(Event, MemberSubscriptionsRemoveByOwnerAndMethod) {
  std::vector<int> seen;
  Listener a{&seen}, b{&seen};
  Event<int> e;
  e.Add(&a, &Listener::On);
  e.Add(&b, &Listener::On);
  EXPECT_TRUE(e.Remove(&a, &Listener::On));
  EXPECT_FALSE(e.Remove(&a, &Listener::On));
  e.Raise(7);
  EXPECT_EQ(seen, (std::vector<int>{7}));
  EXPECT_EQ(e.Count(), 1u);
}
