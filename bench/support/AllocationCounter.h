#pragma once
#include <cstdio>

// Counts the heap allocations of the whole program it is linked into, for the allocation figures of
// the benchmarks and tests: its source takes the place of the C library's malloc family (malloc,
// calloc, realloc, reallocarray, aligned_alloc, posix_memalign, memalign, valloc, pvalloc) and of
// every global operator new, forwarding each to the C library's own allocator, so it counts what
// any library of the program asks for, on any thread. It must be linked into the executable as an
// object (the hn_alloc_counter library), once per program. In a sanitizer build the sanitizer owns
// the allocator; the counter then counts through its allocation hook.
class AllocationCounter {
 public:
  // Every allocation so far, on any thread.
  static long long Count();
  // Those made on the process's main thread (the frame thread of the game and of the benchmarks).
  static long long MainThreadCount();

  // While on, every allocation also takes its call stack and counts it per distinct stack, in a
  // fixed table that itself never allocates (stacks beyond the table are counted as lost). For
  // finding what allocates in a stretch that should not: switch it on around that stretch only.
  static void TraceSites(bool on);
  // Keeps the allocations traced since the last call, or forgets them (a stretch that turned out
  // not to be one that counts).
  static void SettleTraced(bool keep);
  // The allocations traced so far.
  static long long TracedCount();
  // The traced allocations per library that asked (the shared object of the first frame outside
  // the C and C++ runtimes), then the traced stacks, the most frequent first (at most `top` of
  // them), with their counts, that library, the thread kind and demangled frames. Call it with
  // tracing off: printing allocates.
  static void PrintSites(std::FILE* out, int top = 20);
};
