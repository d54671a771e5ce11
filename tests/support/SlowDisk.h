#pragma once
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/IFileSystem.h"
#include "engine/platform/PosixFileSystem.h"

namespace testing_support {

// A disk that takes its time: writes go out 16 KB at a time with a pause between, as a slow flash
// chip would, so a kill at a random moment often lands in the middle of writing the file.
class SlowDisk final : public engine::IFileSystem {
 public:
  int ReadFile(const std::filesystem::path& f, std::size_t max, std::string& b) override {
    return _disk.ReadFile(f, max, b);
  }
  bool Exists(const std::filesystem::path& p) override { return _disk.Exists(p); }
  int CreateDirectories(const std::filesystem::path& f) override { return _disk.CreateDirectories(f); }
  int StatFolder(const std::filesystem::path& f, unsigned& o, unsigned& m) override {
    return _disk.StatFolder(f, o, m);
  }
  int LockFolder(const std::filesystem::path& f, int& fd) override { return _disk.LockFolder(f, fd); }
  int ListFolder(const std::filesystem::path& f, std::vector<std::string>& n) override {
    return _disk.ListFolder(f, n);
  }
  int CreateNew(const std::filesystem::path& f, unsigned mode, int& fd) override {
    return _disk.CreateNew(f, mode, fd);
  }
  int OpenDevice(const std::filesystem::path& f, int& fd) override { return _disk.OpenDevice(f, fd); }
  int Write(int fd, const char* data, std::size_t size, std::size_t& written) override {
    std::this_thread::sleep_for(std::chrono::microseconds(150));
    return _disk.Write(fd, data, size < 16384 ? size : 16384, written);
  }
  int Sync(int fd) override { return _disk.Sync(fd); }
  int Close(int fd) override { return _disk.Close(fd); }
  int Rename(const std::filesystem::path& a, const std::filesystem::path& b) override { return _disk.Rename(a, b); }
  int SyncDirectory(const std::filesystem::path& f) override { return _disk.SyncDirectory(f); }
  int Remove(const std::filesystem::path& f) override { return _disk.Remove(f); }

 private:
  engine::PosixFileSystem _disk;
};

}  // namespace testing_support
