// Counts every operator new of this test program, to show that a warm engine runs frames (and
// makes and kills plain tweens) without touching the heap.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "tests/engine/tween/TweenTestSupport.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// The replacements pair malloc with free; g++ cannot see that through inlining.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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

  const long before = g_allocations.load();
  ASSERT_GT(before, 0) << "the counting operator new is not in use";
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
  const long allocations = g_allocations.load() - before;
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(TweenEngine::ActiveCount(), 1000);
}
