#pragma once

// Counts the heap allocations of the whole program it is linked into, for the allocation figures of
// the benchmarks and tests: its source replaces the global operator new and delete, so it must be
// linked in as an object (the hn_alloc_counter library), once per program.
class AllocationCounter {
 public:
  // Every operator new so far, on any thread.
  static long long Count();
};
