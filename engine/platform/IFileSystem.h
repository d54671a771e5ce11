#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// The file operations the program's files are read and written with, one call per step, each
// answering 0 or an errno value. The preference store and every writer of files go through this,
// so that tests can make any step fail or stop the process right there.
class IFileSystem {
 public:
  virtual ~IFileSystem() = default;

  // The whole file into `bytes`; ENOENT when there is none, EFBIG when it is over `maxBytes`.
  virtual int ReadFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& bytes) = 0;
  virtual bool Exists(const std::filesystem::path& path) = 0;
  // The folder and its missing parents, readable by the user only.
  virtual int CreateDirectories(const std::filesystem::path& folder) = 0;
  // The owner (user id) and the permission bits of a folder; ENOTDIR when it is something else.
  virtual int StatFolder(const std::filesystem::path& folder, unsigned& owner, unsigned& mode) = 0;
  // Takes the folder's advisory lock without waiting: EWOULDBLOCK when another holder has it. The
  // lock lasts until `fd` is closed or the process ends, however it ends.
  virtual int LockFolder(const std::filesystem::path& folder, int& fd) = 0;
  // The names of the entries of a folder.
  virtual int ListFolder(const std::filesystem::path& folder, std::vector<std::string>& names) = 0;
  // Creates `file` for writing with the permission bits `mode` (less the process's umask). Never
  // opens anything already there, a link included: EEXIST then.
  virtual int CreateNew(const std::filesystem::path& file, unsigned mode, int& fd) = 0;
  // Opens for writing the device or pipe already at `file`, through links (/dev/stdout is one),
  // without truncating it; ENODEV when something else is there, ENOENT when nothing is. Never
  // creates anything.
  virtual int OpenDevice(const std::filesystem::path& file, int& fd) = 0;
  // Writes at most `size` bytes; `written` tells how many went out.
  virtual int Write(int fd, const char* data, std::size_t size, std::size_t& written) = 0;
  virtual int Sync(int fd) = 0;
  virtual int Close(int fd) = 0;
  virtual int Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Makes a rename inside `folder` lasting.
  virtual int SyncDirectory(const std::filesystem::path& folder) = 0;
  virtual int Remove(const std::filesystem::path& file) = 0;
};

}  // namespace engine
