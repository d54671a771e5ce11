#pragma once
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/OutputFile.h"
#include "engine/platform/PosixFileSystem.h"
#include "engine/prefs/FilePrefsStore.h"
#include "tests/support/FaultyFileSystem.h"

namespace prefs_test {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hn-prefs-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    _path = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return _path; }
  std::filesystem::path File() const { return _path / engine::FilePrefsStore::FILE_NAME; }

 private:
  std::filesystem::path _path;
};

// The temporary files of flushes found in the folder.
inline int TemporaryFiles(const std::filesystem::path& folder) {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    n += engine::OutputFile::IsTemporaryName(entry.path().filename().string(), engine::FilePrefsStore::FILE_NAME) ? 1
                                                                                                                  : 0;
  return n;
}

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::string bytes;
  engine::PosixFileSystem().ReadFile(file, std::size_t{1} << 30, bytes);
  return bytes;
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
}

using testing_support::FaultyFileSystem;

}  // namespace prefs_test
