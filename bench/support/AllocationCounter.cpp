/*
 * Counts calls to the global operator new and, while tracing is on, also sorts them by call stack.
 * Each allocation raises one atomic counter; with tracing on it then goes through TraceSite, which
 * takes the stack, finds or claims its slot in a fixed hash table under a spin lock and lists that
 * slot as pending. SettleTraced later empties the pending list, either leaving the counts or
 * taking them back. PrintSites switches tracing off, sorts the slots in use and prints them with
 * readable names.
 */
#include "bench/support/AllocationCounter.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<long long> g_allocations{0};

// ---- the site tracer: a fixed table of call stacks, filled from inside operator new ----

constexpr int DEPTH = 24;
constexpr int SKIP = 2;  // TraceSite and operator new themselves
constexpr int SITES = 512;

struct Site {
  std::uint64_t hash;
  int depth;
  long long count;
  void* frames[DEPTH];
};

// Static storage starts zeroed, so each slot begins with depth 0, which marks it as free.
Site g_sites[SITES];
std::atomic<bool> g_tracing{false};
std::atomic<long long> g_traced{0};
std::atomic<long long> g_lost{0};
std::atomic_flag g_lock = ATOMIC_FLAG_INIT;
// The sites traced since the last SettleTraced, so that they can be forgotten again.
constexpr int PENDING = 4096;
int g_pending[PENDING];
int g_pendingCount = 0;
// Set while this thread traces: whatever backtrace() itself allocates is not traced again.
thread_local bool t_tracing = false;

// Kept out of line so that it has a stack frame of its own; inlined into operator new, SKIP would
// cut off one real caller.
__attribute__((noinline)) void TraceSite() {
  if (t_tracing) return;
  t_tracing = true;
  void* frames[DEPTH + SKIP];
  const int taken = backtrace(frames, DEPTH + SKIP);
  // At least 1, since a stored depth of 0 would leave the slot looking free.
  const int depth = std::max(1, taken - SKIP);
  void** stack = frames + SKIP;
  std::uint64_t hash = 1469598103934665603ull;
  for (int i = 0; i < depth; ++i) hash = (hash ^ reinterpret_cast<std::uintptr_t>(stack[i])) * 1099511628211ull;
  g_traced.fetch_add(1, std::memory_order_relaxed);
  while (g_lock.test_and_set(std::memory_order_acquire)) {
  }
  bool counted = false;
  for (int probe = 0; probe < SITES && !counted; ++probe) {
    // Linear probing that wraps round: after slot 511 comes slot 0.
    const int index = static_cast<int>((hash + static_cast<std::uint64_t>(probe)) % SITES);
    Site& site = g_sites[index];
    if (site.depth == 0) {
      site.hash = hash;
      site.depth = depth;
      std::memcpy(site.frames, stack, sizeof(void*) * static_cast<std::size_t>(depth));
      site.count = 1;
      counted = true;
    } else if (site.hash == hash && site.depth == depth &&
               std::memcmp(site.frames, stack, sizeof(void*) * static_cast<std::size_t>(depth)) == 0) {
      ++site.count;
      counted = true;
    }
    // Once 4096 entries are pending, a further allocation is still counted but not listed, so it
    // can no longer be taken back.
    if (counted && g_pendingCount < PENDING) g_pending[g_pendingCount++] = index;
  }
  if (!counted) g_lost.fetch_add(1, std::memory_order_relaxed);
  g_lock.clear(std::memory_order_release);
  t_tracing = false;
}

// One frame of backtrace_symbols, "module(symbol+offset) [address]", with the symbol demangled.
void PrintFrame(std::FILE* out, const char* text) {
  const char* open = std::strchr(text, '(');
  const char* plus = open ? std::strchr(open, '+') : nullptr;
  // No symbol name, as in "prog(+0x12) [0x4012]": the line is printed as it came.
  if (!open || !plus || plus == open + 1) {
    std::fprintf(out, "    %s\n", text);
    return;
  }
  std::string mangled(open + 1, plus);
  int status = 0;
  char* name = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
  std::fprintf(out, "    %s  %s\n", status == 0 && name ? name : mangled.c_str(), text);
  std::free(name);
}

}  // namespace

long long AllocationCounter::Count() { return g_allocations.load(std::memory_order_relaxed); }

void AllocationCounter::TraceSites(bool on) {
  if (on && !g_tracing.load(std::memory_order_relaxed)) {
    // The first backtrace() loads the unwinder: done here, outside any stretch being traced.
    void* warm[1];
    backtrace(warm, 1);
  }
  g_tracing.store(on, std::memory_order_relaxed);
}

void AllocationCounter::SettleTraced(bool keep) {
  while (g_lock.test_and_set(std::memory_order_acquire)) {
  }
  if (!keep) {
    // The count may fall to 0, but hash, depth and frames stay: the slot remains claimed, so a
    // probe for a stack stored beyond it does not stop here.
    for (int i = 0; i < g_pendingCount; ++i) --g_sites[g_pending[i]].count;
    g_traced.fetch_sub(g_pendingCount, std::memory_order_relaxed);
  }
  g_pendingCount = 0;
  g_lock.clear(std::memory_order_release);
}

long long AllocationCounter::TracedCount() { return g_traced.load(std::memory_order_relaxed); }

void AllocationCounter::PrintSites(std::FILE* out, int top) {
  // The vector below allocates, which with tracing on would change the table while it is being
  // walked.
  TraceSites(false);
  std::vector<const Site*> sites;
  for (const Site& site : g_sites)
    if (site.count > 0) sites.push_back(&site);
  std::sort(sites.begin(), sites.end(), [](const Site* a, const Site* b) { return a->count > b->count; });
  std::fprintf(out, "allocation sites: %lld allocations traced at %zu call stacks (%lld beyond the table)\n",
               TracedCount(), sites.size(), g_lost.load(std::memory_order_relaxed));
  for (std::size_t i = 0; i < sites.size() && i < static_cast<std::size_t>(std::max(top, 0)); ++i) {
    const Site& site = *sites[i];
    std::fprintf(out, "  %lld allocations at:\n", site.count);
    // All the strings lie in one malloc block, so a single free releases them. On failure it is
    // null and the bare addresses are printed.
    char** symbols = backtrace_symbols(const_cast<void* const*>(site.frames), site.depth);
    for (int f = 0; f < site.depth; ++f) {
      if (symbols)
        PrintFrame(out, symbols[f]);
      else
        std::fprintf(out, "    %p\n", site.frames[f]);
    }
    std::free(symbols);
  }
}

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (g_tracing.load(std::memory_order_relaxed)) TraceSite();
  // malloc(0) may return null, which would be taken for a failure, so zero bytes are asked for as
  // one.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
