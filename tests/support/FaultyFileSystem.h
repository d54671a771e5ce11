#pragma once
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/IFileSystem.h"
#include "engine/platform/OutputFile.h"
#include "engine/platform/PosixFileSystem.h"

namespace testing_support {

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
  int failMoveAside = 0;       // renames of another file than a temporary one (moving it aside) that fail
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
  int CreateNew(const std::filesystem::path& file, unsigned permissions, int& fd) override {
    if (int err = Step()) return err;
    return _real.CreateNew(file, permissions, fd);
  }
  int OpenDevice(const std::filesystem::path& file, int& fd) override { return _real.OpenDevice(file, fd); }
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
    if (from.filename().string().find(engine::OutputFile::TEMP_MARK) == std::string::npos && failMoveAside > 0) {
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

}  // namespace testing_support
