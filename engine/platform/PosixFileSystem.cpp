/*
 * Carries out file operations through POSIX calls, most of them answering 0 or the errno of the
 * call that failed. Creating a file, writing, syncing, closing, renaming and syncing its folder
 * are separate steps, so the caller decides their order and handles each failure. Descriptors
 * handed out by CreateNew, OpenDevice and LockFolder belong to the caller, who must close them.
 * Where a folder is opened or examined, an empty path mostly stands for the working folder.
 */
#include "engine/platform/PosixFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

namespace {

// Retries a call interrupted by a signal.
template <typename F>
auto Retry(F call) {
  decltype(call()) r;
  do {
    r = call();
  } while (r < 0 && errno == EINTR);
  return r;
}

}  // namespace

std::shared_ptr<IFileSystem> PosixFileSystem::Shared() {
  static const std::shared_ptr<IFileSystem> instance = std::make_shared<PosixFileSystem>();
  return instance;
}

int PosixFileSystem::ReadFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& bytes) {
  bytes.clear();
  int fd = Retry([&] { return ::open(file.c_str(), O_RDONLY | O_CLOEXEC); });
  if (fd < 0) return errno;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // Saved first, because close may overwrite errno.
    int err = errno;
    ::close(fd);
    return err;
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return EISDIR;
  }
  // An early refusal by reported size; the loop checks again, since a file can grow or report size
  // 0 and still have content. With maxBytes 10, ten bytes pass and eleven give EFBIG.
  if (st.st_size > 0 && static_cast<std::size_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return EFBIG;
  }
  char buffer[64 * 1024];
  for (;;) {
    ssize_t n = Retry([&] { return ::read(fd, buffer, sizeof buffer); });
    if (n < 0) {
      int err = errno;
      ::close(fd);
      bytes.clear();
      return err;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > maxBytes) {
      ::close(fd);
      bytes.clear();
      return EFBIG;
    }
  }
  ::close(fd);
  return 0;
}

bool PosixFileSystem::Exists(const std::filesystem::path& path) {
  struct stat st {};
  // lstat does not follow links, so a dangling link counts as existing. Any failure of the call
  // reads as false.
  return ::lstat(path.c_str(), &st) == 0;
}

int PosixFileSystem::CreateDirectories(const std::filesystem::path& folder) {
  if (folder.empty()) return 0;
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  std::filesystem::path partial;
  for (const auto& part : folder) {
    partial /= part;
    // For "/a/b" this tries "/", "/a" and "/a/b". EEXIST is passed over, which also covers another
    // process making the folder meanwhile; as a plain file gives EEXIST too, the stat after the
    // loop has the last word.
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  if (::stat(folder.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

int PosixFileSystem::StatFolder(const std::filesystem::path& folder, unsigned& owner, unsigned& mode) {
  struct stat st {};
  if (::stat(folder.empty() ? "." : folder.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  owner = st.st_uid;
  // Drops the file type and keeps the permission, set-id and sticky bits: 040755 becomes 0755.
  mode = st.st_mode & 07777;
  return 0;
}

int PosixFileSystem::LockFolder(const std::filesystem::path& folder, int& fd) {
  // A lock of the open folder itself, not a lock file: nothing is left behind, and the kernel lets
  // go of it when the holder closes it or dies.
  fd = Retry([&] { return ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) return errno;
  // LOCK_NB makes a lock held elsewhere fail at once instead of waiting. On success the lock lasts
  // while the caller keeps `fd` open.
  if (Retry([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) != 0) {
    int err = errno;
    ::close(fd);
    fd = -1;
    return err;
  }
  return 0;
}

int PosixFileSystem::ListFolder(const std::filesystem::path& folder, std::vector<std::string>& names) {
  names.clear();
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return errno;
  errno = 0;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
    // readdir returns null both at the end and on an error, and only errno tells them apart, so it
    // is cleared before each call.
    errno = 0;
  }
  int err = errno;
  ::closedir(dir);
  return err;
}

int PosixFileSystem::CreateNew(const std::filesystem::path& file, unsigned mode, int& fd) {
  // O_EXCL refuses anything already there, a link too (dangling or not), so a planted name can
  // never send the bytes elsewhere.
  fd = Retry([&] {
    return ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
  });
  return fd < 0 ? errno : 0;
}

int PosixFileSystem::OpenDevice(const std::filesystem::path& file, int& fd) {
  fd = -1;
  struct stat st {};
  // stat follows links, so a name like /dev/stdout is judged by what it leads to.
  if (::stat(file.c_str(), &st) != 0) return errno;
  const auto device = [](mode_t m) { return S_ISCHR(m) || S_ISBLK(m) || S_ISFIFO(m); };
  if (!device(st.st_mode)) return ENODEV;
  // No O_CREAT and no O_TRUNC: a name swapped for a file meanwhile is opened unharmed, and let go.
  fd = Retry([&] { return ::open(file.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC); });
  if (fd < 0) return errno;
  // Checked again on the open descriptor, since the name may have changed after the stat.
  if (::fstat(fd, &st) == 0 && device(st.st_mode)) return 0;
  ::close(fd);
  fd = -1;
  return ENODEV;
}

int PosixFileSystem::Write(int fd, const char* data, std::size_t size, std::size_t& written) {
  written = 0;
  // One call may take fewer bytes than asked, say 4096 of 10000, and still answer 0; the caller
  // must go on from `written`.
  ssize_t n = Retry([&] { return ::write(fd, data, size); });
  if (n < 0) return errno;
  written = static_cast<std::size_t>(n);
  return 0;
}

int PosixFileSystem::Sync(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

int PosixFileSystem::Close(int fd) {
  // Not retried: after EINTR the descriptor is already gone on Linux.
  return ::close(fd) == 0 ? 0 : errno;
}

int PosixFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Replaces an existing target in one step, and a link at `to` is itself replaced. Both names
  // must be on one file system.
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int PosixFileSystem::SyncDirectory(const std::filesystem::path& folder) {
  int fd = Retry([&] { return ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) return errno;
  // Syncing the folder is what makes a rename inside it lasting; syncing the file alone does not
  // cover its name.
  int err = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return err;
}

int PosixFileSystem::Remove(const std::filesystem::path& file) { return ::unlink(file.c_str()) == 0 ? 0 : errno; }

}  // namespace engine
