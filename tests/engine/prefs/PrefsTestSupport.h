#pragma once
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/PosixFileSystem.h"
#include "engine/prefs/FilePrefsStore.h"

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
    n += engine::AtomicFile::IsTemporaryName(entry.path().filename().string(), engine::FilePrefsStore::FILE_NAME) ? 1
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

// The real file operations, with the steps of writing counted; the step numbered `failAt` answers
// `failWith` instead of running, and the step numbered `crashAt` ends the process before it runs.
// Writes can be cut into small pieces to make more steps. Looking at and locking the folder are no
// steps; `lockWith` makes locking answer that error instead, `owner` and `mode` (when set) stand in
// for the folder's.
class FaultyFileSystem final : public engine::IFileSystem {
 public:
  int failAt = -1;
  int failWith = ENOSPC;
  int crashAt = -1;
  std::size_t writeChunk = 0;  // 0: whole writes
  int failMoveAside = 0;       // renames of the real file (not the temporary one) that fail
  int lockWith = 0;
  int owner = -1;
  int mode = -1;

  int Steps() const { return _steps; }
  void ResetSteps() { _steps = 0; }

  int ReadFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& bytes) override {
    return _real.ReadFile(file, maxBytes, bytes);
  }
  bool Exists(const std::filesystem::path& path) override { return _real.Exists(path); }
  int CreateDirectories(const std::filesystem::path& folder) override {
    if (int err = Step()) return err;
    return _real.CreateDirectories(folder);
  }
  int StatFolder(const std::filesystem::path& folder, unsigned& o, unsigned& m) override {
    int err = _real.StatFolder(folder, o, m);
    if (owner >= 0) o = static_cast<unsigned>(owner);
    if (mode >= 0) m = static_cast<unsigned>(mode);
    return err;
  }
  int LockFolder(const std::filesystem::path& folder, int& fd) override {
    if (lockWith) return lockWith;
    return _real.LockFolder(folder, fd);
  }
  int ListFolder(const std::filesystem::path& folder, std::vector<std::string>& names) override {
    return _real.ListFolder(folder, names);
  }
  int CreateNew(const std::filesystem::path& file, int& fd) override {
    if (int err = Step()) return err;
    return _real.CreateNew(file, fd);
  }
  int Write(int fd, const char* data, std::size_t size, std::size_t& written) override {
    if (int err = Step()) return err;
    return _real.Write(fd, data, writeChunk > 0 && size > writeChunk ? writeChunk : size, written);
  }
  int Sync(int fd) override {
    if (int err = Step()) return err;
    return _real.Sync(fd);
  }
  int Close(int fd) override {
    if (int err = Step()) {
      _real.Close(fd);  // a failed close still gives the descriptor back
      return err;
    }
    return _real.Close(fd);
  }
  int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    if (!engine::AtomicFile::IsTemporaryName(from.filename().string(), engine::FilePrefsStore::FILE_NAME) &&
        failMoveAside > 0) {
      --failMoveAside;
      return EACCES;
    }
    if (int err = Step()) return err;
    return _real.Rename(from, to);
  }
  int SyncDirectory(const std::filesystem::path& folder) override {
    if (int err = Step()) return err;
    return _real.SyncDirectory(folder);
  }
  int Remove(const std::filesystem::path& file) override { return _real.Remove(file); }

 private:
  int Step() {
    int step = _steps++;
    if (step == crashAt) ::_exit(0);
    return step == failAt ? failWith : 0;
  }

  engine::PosixFileSystem _real;
  int _steps = 0;
};

}  // namespace prefs_test
