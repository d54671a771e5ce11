// The GL driver stack (SDL's EGL loading, Mesa) keeps a few kilobytes from strdup, calloc and
// realloc for the life of the process, and unloads its modules before the leak check runs, so the
// leaks cannot be told apart by module. Allocations of our own code go through operator new and
// stay checked.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HN_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define HN_ASAN 1
#endif

#ifdef HN_ASAN
extern "C" const char* __lsan_default_suppressions() {  // NOLINT(readability-identifier-naming)
  // Patterns match within frame names: both "strdup" and "__interceptor_strdup", as the gcc and
  // clang runtimes name them.
  return "leak:strdup\n"
         "leak:calloc\n"
         "leak:realloc\n";
}
#endif
