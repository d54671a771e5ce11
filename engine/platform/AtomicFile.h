#pragma once
#include <filesystem>
#include <string_view>

#include "engine/platform/IFileSystem.h"

namespace engine {

// Writes a whole file or nothing of it. The bytes go to a temporary file of its own beside the
// target (a fresh name each time, created exclusively, never through a link), which is written in
// full, made lasting and closed, each step checked, then renamed over the target; last, the rename
// is made lasting. A failure before the rename removes the temporary file and leaves the target as
// it was. Any number of writers, in any number of processes, can do this at once: each has its own
// temporary file, and the target is always one of theirs, whole.
class AtomicFile {
 public:
  // Temporary files are named `<target name><TEMP_MARK><random hex>`.
  static constexpr const char* TEMP_MARK = ".tmp-";

  struct Result {
    int error = 0;          // 0: done
    const char* step = "";  // the step that failed
    bool replaced = false;  // the new file is in place; only making the rename lasting failed

    explicit operator bool() const { return error == 0; }
  };

  static Result Write(IFileSystem& fileSystem, const std::filesystem::path& file, std::string_view bytes);

  // Whether `name` (a bare file name) is a temporary file of a write of `fileName`.
  static bool IsTemporaryName(std::string_view name, std::string_view fileName);
};

}  // namespace engine
