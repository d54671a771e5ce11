// The benchmarks' allocation counter counts every way a program asks the heap for memory, on every
// thread, and names who asked.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <thread>

#include "bench/support/AllocationCounter.h"

namespace {

// Where each allocation goes, so that the compiler cannot leave a pair of allocation and release out.
void* volatile g_kept = nullptr;
void* volatile g_grown = nullptr;  // what realloc grows, freed after each way

struct Way {
  const char* name;
  std::function<void()> allocate;  // one allocation, kept in g_kept
  std::function<void()> release;
};

void Free() { std::free(g_kept); }

const Way WAYS[] = {
    {"malloc", [] { g_kept = std::malloc(24); }, Free},
    {"calloc", [] { g_kept = std::calloc(3, 8); }, Free},
    {"realloc",
     [] {
       g_kept = std::realloc(g_grown, 4096);
       g_grown = nullptr;
     },
     Free},
    {"aligned_alloc", [] { g_kept = std::aligned_alloc(64, 128); }, Free},
    {"posix_memalign",
     [] {
       void* p = nullptr;
       EXPECT_EQ(posix_memalign(&p, 64, 100), 0);
       g_kept = p;
     },
     Free},
    {"memalign", [] { g_kept = memalign(32, 40); }, Free},
    {"valloc", [] { g_kept = valloc(10); }, Free},
    {"strdup (the C library asking itself)", [] { g_kept = strdup("counted"); }, Free},
    {"new", [] { g_kept = ::operator new(16); }, [] { ::operator delete(g_kept); }},
    {"new[]", [] { g_kept = ::operator new[](16); }, [] { ::operator delete[](g_kept); }},
    {"nothrow new", [] { g_kept = ::operator new(16, std::nothrow); }, [] { ::operator delete(g_kept); }},
    {"aligned new", [] { g_kept = ::operator new (16, std::align_val_t{64}); },
     [] { ::operator delete (g_kept, std::align_val_t{64}); }},
    {"aligned nothrow new[]", [] { g_kept = ::operator new[](16, std::align_val_t{128}, std::nothrow); },
     [] { ::operator delete[](g_kept, std::align_val_t{128}); }},
};

TEST(AllocationCounter, CountsEachFormOfAllocationOnceOnTheMainThread) {
  for (const Way& way : WAYS) {
    SCOPED_TRACE(way.name);
    g_grown = std::malloc(8);  // what realloc grows
    const long long before = AllocationCounter::Count();
    const long long mainBefore = AllocationCounter::MainThreadCount();
    way.allocate();
    EXPECT_EQ(AllocationCounter::Count() - before, 1);
    EXPECT_EQ(AllocationCounter::MainThreadCount() - mainBefore, 1);
    ASSERT_NE(g_kept, nullptr);
    way.release();
    std::free(g_grown);  // left when the way was not realloc
    g_grown = nullptr;
  }
}

TEST(AllocationCounter, CountsOtherThreadsInTheWholeButNotOnTheMainThread) {
  std::thread other([] {});  // started and joined outside the count: its stack and thread record
  other.join();
  long long before = 0;
  long long mainBefore = 0;
  std::thread worker([&] {
    // Counted from inside the thread, so that the thread's own start-up stays out.
    before = AllocationCounter::Count();
    mainBefore = AllocationCounter::MainThreadCount();
    for (int i = 0; i < 100; ++i) {
      g_kept = std::malloc(32);
      std::free(g_kept);
    }
    before = AllocationCounter::Count() - before;
    mainBefore = AllocationCounter::MainThreadCount() - mainBefore;
  });
  worker.join();
  EXPECT_EQ(before, 100);
  EXPECT_EQ(mainBefore, 0);
}

volatile int g_times = 2;  // read at run time, so that the loop is not unrolled: one call stack, taken twice

__attribute__((noinline)) void AskTwice() {
  for (int i = 0, times = g_times; i < times; ++i) {
    g_kept = std::calloc(1, 48);
    std::free(g_kept);
  }
}

TEST(AllocationCounter, TracesTheSitesAndNamesTheProgramThatAsked) {
  AllocationCounter::TraceSites(true);
  const long long before = AllocationCounter::TracedCount();
  AskTwice();
  AllocationCounter::TraceSites(false);
  AllocationCounter::SettleTraced(true);
  EXPECT_EQ(AllocationCounter::TracedCount() - before, 2);

  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  AllocationCounter::PrintSites(out, 50);
  std::string text(static_cast<std::size_t>(std::ftell(out)), '\0');
  std::rewind(out);
  ASSERT_EQ(std::fread(text.data(), 1, text.size(), out), text.size());
  std::fclose(out);
  EXPECT_NE(text.find("2 allocations asked by test_alloc_counter on the main thread"), std::string::npos) << text;
  EXPECT_NE(text.find("test_alloc_counter: 2, 0"), std::string::npos) << text;
}

}  // namespace
