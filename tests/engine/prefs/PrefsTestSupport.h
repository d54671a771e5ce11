/*
 * Gives tests of the file-backed prefs store a fresh folder to work in and raw access to the bytes
 * on disk, so that a test can plant a file, read back what a flush left, and count the temporary
 * files still lying beside it.
 */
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
#include "tests/support/TempFolder.h"

namespace prefs_test {

// A fresh folder of its own, with the store's file named.
class TempFolder : public testing_support::TempFolder {
 public:
  TempFolder() : testing_support::TempFolder("hn-prefs") {}
  std::filesystem::path File() const { return Path() / engine::FilePrefsStore::FILE_NAME; }
};

// The temporary files of flushes found in the folder.
inline int TemporaryFiles(const std::filesystem::path& folder) {
  int n = 0;
  // Looks at the folder's own entries only, not at subfolders, and throws if the folder does not
  // exist.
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

// Replaces whatever the file held, byte for byte. The parent folder must exist: a file that cannot
// be opened ends the whole run.
inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
}

using testing_support::FaultyFileSystem;

}  // namespace prefs_test
