// Counts every heap allocation of this test program (the malloc family and operator new), to show
// that a warm engine runs frames (and makes and kills plain tweens) without touching the heap.
#include <gtest/gtest.h>

#include <vector>

#include "bench/support/AllocationCounter.h"
#include "tests/engine/tween/TweenTestSupport.h"

using namespace engine;

using TweenAllocations = TweenFixture;

TEST_F(TweenAllocations, AWarmEngineRunsFramesAndRecyclesTweensWithoutAllocating) {
  TweenEngine::Init({EEase::OutQuad, 2048});
  std::vector<float> values(1000);
  std::vector<Vector3> positions(200);
  auto makeFloat = [&](std::size_t i) {
    float* v = &values[i];
    TweenEngine::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.5f)
        .SetLoops(-1, ELoopType::Yoyo)
        .OnStepComplete([v] { *v += 0.0f; });
  };
  for (std::size_t i = 0; i < values.size(); ++i) makeFloat(i);
  for (std::size_t i = 0; i < positions.size(); ++i) {
    Vector3* p = &positions[i];
    Sequence s = TweenEngine::CreateSequence();
    s.Append(TweenEngine::To([p] { return *p; }, [p](Vector3 x) { *p = x; }, Vector3(1, 2, 3), 0.3f))
        .AppendInterval(0.1f)
        .AppendCallback([p] { p->x += 0.0f; })
        .SetLoops(-1, ELoopType::Restart);
  }
  // Warm up: every record has been made once and the update list has its room.
  TweenEngine::Update(0.016f, 0.016f);
  TweenEngine::KillAll();
  TweenEngine::Update(0.016f, 0.016f);
  for (std::size_t i = 0; i < values.size(); ++i) makeFloat(i);
  TweenEngine::Update(0.016f, 0.016f);

  const long long before = AllocationCounter::Count();
  ASSERT_GT(before, 0) << "the counting allocator is not in use";
  for (int frame = 0; frame < 200; ++frame) {
    TweenEngine::Update(0.016f, 0.016f);
    if (frame % 10 == 0) {
      // Churn: kill a few tweens and make new ones in their place.
      for (std::size_t i = 0; i < 50; ++i) makeFloat(i);
      TweenEngine::KillAll();
      TweenEngine::Update(0.016f, 0.016f);
      for (std::size_t i = 0; i < values.size(); ++i) makeFloat(i);
    }
  }
  const long long allocations = AllocationCounter::Count() - before;
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(TweenEngine::ActiveCount(), 1000);
}

TEST_F(TweenAllocations, SequencesMadeAgainInAWarmEngineReuseTheRoomOfReleasedOnes) {
  TweenEngine::Init({EEase::OutQuad, 1024});
  std::vector<Vector2> positions(200);
  auto makeAll = [&] {
    for (Vector2& p : positions) {
      Vector2* v = &p;
      TweenEngine::CreateSequence()
          .Append(TweenEngine::To([v] { return *v; }, [v](Vector2 x) { *v = x; }, Vector2(1, 1), 0.3f))
          .Join(TweenEngine::To([v] { return *v; }, [v](Vector2 x) { *v = x; }, Vector2(2, 2), 0.2f))
          .AppendCallback([v] { v->x += 0.0f; });
    }
    TweenEngine::Update(0.016f, 0.016f);
    TweenEngine::KillAll();
    TweenEngine::Update(0.016f, 0.016f);  // releases them
  };
  makeAll();  // warm: element lists and the spare room for them are made once

  const long long before = AllocationCounter::Count();
  for (int round = 0; round < 5; ++round) makeAll();
  EXPECT_EQ(AllocationCounter::Count() - before, 0);
  EXPECT_EQ(TweenEngine::ActiveCount(), 0);
}
