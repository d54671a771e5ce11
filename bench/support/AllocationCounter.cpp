#include "bench/support/AllocationCounter.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

// This file is the allocator: its operator delete frees what its operator new took from malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HN_COUNTER_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define HN_COUNTER_SANITIZED 1
#endif

namespace {

std::atomic<long long> g_allocations{0};
std::atomic<long long> g_mainAllocations{0};

// Whether this thread is the process's main thread, found on its first allocation (the main
// thread's id is the process's): 0 not yet known, 1 main, 2 another. Constant-initialised thread
// storage of the executable, so reading it never allocates, even before the C library is set up.
thread_local signed char t_thread = 0;

bool OnMainThread() {
  if (t_thread == 0) t_thread = syscall(SYS_gettid) == syscall(SYS_getpid) ? 1 : 2;
  return t_thread == 1;
}

// ---- the site tracer: a fixed table of call stacks, filled from inside the allocator ----

constexpr int DEPTH = 24;
#ifdef HN_COUNTER_SANITIZED
constexpr int SKIP = 1;  // TraceSite; the sanitizer's own frames stay in the stack
#else
constexpr int SKIP = 2;  // TraceSite and the allocation entry point
#endif
constexpr int SITES = 512;

struct Site {
  std::uint64_t hash;
  int depth;
  bool mainThread;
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
// Set while this thread traces: whatever backtrace() itself allocates is neither traced again nor
// waits on the table's lock that this thread holds.
thread_local bool t_tracing = false;

__attribute__((noinline)) void TraceSite(bool mainThread) {
  if (t_tracing) return;
  t_tracing = true;
  void* frames[DEPTH + SKIP];
  const int taken = backtrace(frames, DEPTH + SKIP);
  const int depth = std::max(1, taken - SKIP);
  void** stack = frames + SKIP;
  std::uint64_t hash = mainThread ? 1469598103934665603ull : 7809847782465536322ull;
  for (int i = 0; i < depth; ++i) hash = (hash ^ reinterpret_cast<std::uintptr_t>(stack[i])) * 1099511628211ull;
  g_traced.fetch_add(1, std::memory_order_relaxed);
  while (g_lock.test_and_set(std::memory_order_acquire)) {
  }
  bool counted = false;
  for (int probe = 0; probe < SITES && !counted; ++probe) {
    const int index = static_cast<int>((hash + static_cast<std::uint64_t>(probe)) % SITES);
    Site& site = g_sites[index];
    if (site.depth == 0) {
      site.hash = hash;
      site.depth = depth;
      site.mainThread = mainThread;
      std::memcpy(site.frames, stack, sizeof(void*) * static_cast<std::size_t>(depth));
      site.count = 1;
      counted = true;
    } else if (site.hash == hash && site.depth == depth && site.mainThread == mainThread &&
               std::memcmp(site.frames, stack, sizeof(void*) * static_cast<std::size_t>(depth)) == 0) {
      ++site.count;
      counted = true;
    }
    if (counted && g_pendingCount < PENDING) g_pending[g_pendingCount++] = index;
  }
  if (!counted) g_lost.fetch_add(1, std::memory_order_relaxed);
  g_lock.clear(std::memory_order_release);
  t_tracing = false;
}

// Every allocation entry point calls this first, inlined, so that TraceSite's caller is the entry.
__attribute__((always_inline)) inline void CountOne() {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  const bool mainThread = OnMainThread();
  if (mainThread) g_mainAllocations.fetch_add(1, std::memory_order_relaxed);
  if (g_tracing.load(std::memory_order_relaxed)) TraceSite(mainThread);
}

// ---- naming what asked ----

// The C and C++ runtimes, whose frames stand between a library and the allocator.
bool IsRuntime(const char* path) {
  const char* name = std::strrchr(path, '/');
  name = name ? name + 1 : path;
  for (const char* runtime : {"libc.so", "libstdc++.so", "libgcc_s.so", "ld-linux", "libm.so", "libpthread.so"})
    if (std::strncmp(name, runtime, std::strlen(runtime)) == 0) return true;
  return false;
}

// The shared object (or the program) of the first frame outside the runtimes.
std::string AskingLibrary(const Site& site) {
  for (int f = 0; f < site.depth; ++f) {
    Dl_info info{};
    // The return address may be just past the calling function: look up the call itself.
    const auto address = reinterpret_cast<std::uintptr_t>(site.frames[f]) - 1;
    if (dladdr(reinterpret_cast<void*>(address), &info) == 0 || !info.dli_fname) continue;
    if (IsRuntime(info.dli_fname)) continue;
    const char* name = std::strrchr(info.dli_fname, '/');
    return name ? name + 1 : (*info.dli_fname ? info.dli_fname : "the program");
  }
  return "the runtime itself";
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

long long AllocationCounter::MainThreadCount() { return g_mainAllocations.load(std::memory_order_relaxed); }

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
  TraceSites(false);
  std::vector<const Site*> sites;
  for (const Site& site : g_sites)
    if (site.count > 0) sites.push_back(&site);
  std::sort(sites.begin(), sites.end(), [](const Site* a, const Site* b) { return a->count > b->count; });
  std::fprintf(out, "allocation sites: %lld allocations traced at %zu call stacks (%lld beyond the table)\n",
               TracedCount(), sites.size(), g_lost.load(std::memory_order_relaxed));
  std::vector<std::string> libraries;
  std::map<std::string, std::array<long long, 2>> byLibrary;
  for (const Site* site : sites) {
    libraries.push_back(AskingLibrary(*site));
    byLibrary[libraries.back()][site->mainThread ? 0 : 1] += site->count;
  }
  std::vector<std::pair<std::string, std::array<long long, 2>>> totals(byLibrary.begin(), byLibrary.end());
  std::sort(totals.begin(), totals.end(),
            [](const auto& a, const auto& b) { return a.second[0] + a.second[1] > b.second[0] + b.second[1]; });
  std::fprintf(out, "  by the library that asked (main thread, other threads):\n");
  for (const auto& [name, counts] : totals)
    std::fprintf(out, "    %s: %lld, %lld\n", name.c_str(), counts[0], counts[1]);
  for (std::size_t i = 0; i < sites.size() && i < static_cast<std::size_t>(std::max(top, 0)); ++i) {
    const Site& site = *sites[i];
    std::fprintf(out, "  %lld allocations asked by %s on %s at:\n", site.count, libraries[i].c_str(),
                 site.mainThread ? "the main thread" : "another thread");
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

#ifdef HN_COUNTER_SANITIZED

// The sanitizer's allocator serves malloc and operator new alike and calls this hook, which its
// runtime declares weak, for each.
extern "C" void __sanitizer_malloc_hook(const volatile void*, std::size_t) { CountOne(); }

#else

// ---- the C library's allocator, under its own names ----
//
// These entry points are the C library's own and take nothing from this program: forwarding to
// them rather than to what dlsym finds keeps the counter working before anything is set up, while
// the dynamic loader and dlsym themselves allocate, and while the tracer allocates.

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);

void* malloc(std::size_t size) noexcept {
  CountOne();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  CountOne();
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept {
  CountOne();
  return __libc_realloc(p, size);
}
void* reallocarray(void* p, std::size_t count, std::size_t size) noexcept {
  CountOne();
  std::size_t bytes = 0;
  if (__builtin_mul_overflow(count, size, &bytes)) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_realloc(p, bytes);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
  CountOne();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  CountOne();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
  CountOne();
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0 || alignment == 0) return EINVAL;
  void* p = __libc_memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void* valloc(std::size_t size) noexcept {
  CountOne();
  return __libc_valloc(size);
}
void* pvalloc(std::size_t size) noexcept {
  CountOne();
  return __libc_pvalloc(size);
}
}

// ---- every global operator new and delete ----

namespace {
__attribute__((always_inline)) inline void* Allocate(std::size_t size) {
  CountOne();
  return __libc_malloc(size == 0 ? 1 : size);
}
__attribute__((always_inline)) inline void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  CountOne();
  return __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size);
}
}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  if (void* p = AllocateAligned(size, alignment)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  if (void* p = AllocateAligned(size, alignment)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

#endif
