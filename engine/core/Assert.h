#pragma once
#include <cstdio>
#include <cstdlib>

// HN_ASSERT(condition) checks an internal invariant of the engine in debug builds (the sanitizer
// build among them) and aborts with the condition's text and place when it does not hold. Release
// builds (NDEBUG) compile the check away without evaluating it. Bad input from callers is never
// asserted: it gets a logged error instead.
namespace engine::detail {
[[noreturn]] inline void AssertFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: internal check failed: %s\n", file, line, condition);
  std::fflush(stderr);
  std::abort();
}
}  // namespace engine::detail

#ifdef NDEBUG
#define HN_ASSERT(condition) ((void)sizeof((condition) ? 1 : 0))
#else
#define HN_ASSERT(condition) ((condition) ? (void)0 : ::engine::detail::AssertFailed(#condition, __FILE__, __LINE__))
#endif
