// libsndfile's OGG reader leaves its Vorbis stream information behind when it gives up on a file
// that is cut short or not OGG at all (the bad-file tests open such files on purpose). Only those
// frames are suppressed; everything else stays checked.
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
  return "leak:vorbis_info_init\n"
         "leak:libvorbis.so\n";
}
#endif
