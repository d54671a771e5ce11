#pragma once
#include <memory>

#include "engine/platform/IFileSystem.h"

namespace engine {

// The file operations of a POSIX system (Linux desktop and Android alike).
class PosixFileSystem final : public IFileSystem {
 public:
  // The one shared instance, which file stores use unless given another.
  static std::shared_ptr<IFileSystem> Shared();

  int ReadFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& bytes) override;
  bool Exists(const std::filesystem::path& path) override;
  int CreateDirectories(const std::filesystem::path& folder) override;
  int StatFolder(const std::filesystem::path& folder, unsigned& owner, unsigned& mode) override;
  int LockFolder(const std::filesystem::path& folder, int& fd) override;
  int ListFolder(const std::filesystem::path& folder, std::vector<std::string>& names) override;
  int CreateNew(const std::filesystem::path& file, unsigned mode, int& fd) override;
  int OpenDevice(const std::filesystem::path& file, int& fd) override;
  int Write(int fd, const char* data, std::size_t size, std::size_t& written) override;
  int Sync(int fd) override;
  int Close(int fd) override;
  int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  int SyncDirectory(const std::filesystem::path& folder) override;
  int Remove(const std::filesystem::path& file) override;
};

}  // namespace engine
