#pragma once
#include <cstdio>

// Counts the heap allocations of the whole program it is linked into, for the allocation figures of
// the benchmarks and tests: its source replaces the global operator new and delete, so it must be
// linked in as an object (the hn_alloc_counter library), once per program.
class AllocationCounter {
 public:
  // Every operator new so far, on any thread.
  static long long Count();

  // While on, every operator new also takes its call stack and counts it per distinct stack, in a
  // fixed table that itself never allocates (stacks beyond the table are counted as lost). For
  // finding what allocates in a stretch that should not: switch it on around that stretch only.
  static void TraceSites(bool on);
  // Keeps the allocations traced since the last call, or forgets them (a stretch that turned out
  // not to be one that counts).
  static void SettleTraced(bool keep);
  // The allocations traced so far.
  static long long TracedCount();
  // The traced stacks, the most frequent first (at most `top` of them), with their counts and
  // demangled frames. Call it with tracing off: printing allocates.
  static void PrintSites(std::FILE* out, int top = 20);
};
