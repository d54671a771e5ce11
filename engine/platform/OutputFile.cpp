#include "engine/platform/OutputFile.h"

#include <fmt/format.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <system_error>
#include <utility>

#include "engine/platform/Platform.h"
#include "engine/platform/PosixFileSystem.h"

namespace engine {

namespace {

// Tries this many fresh names when one is taken (left by a crash, or planted).
constexpr int NAME_ATTEMPTS = 16;

constexpr unsigned PRIVATE_MODE = 0600;
constexpr unsigned SHARED_MODE = 0666;  // less the umask

// A name nobody can guess ahead; one taken anyway is refused by CreateNew, and the next one tried.
std::filesystem::path TemporaryPath(const std::filesystem::path& file) {
  std::uint64_t tag = 0;
  if (::getrandom(&tag, sizeof tag, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof tag))
    tag = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
          (static_cast<std::uint64_t>(::getpid()) << 40);
  std::filesystem::path temp = file;
  temp += fmt::format("{}{:016x}", OutputFile::TEMP_MARK, tag);
  return temp;
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  std::filesystem::path folder = file.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

}  // namespace

std::string OutputFile::Result::Describe() const {
  if (error == 0) return "done";
  if (*refused) return refused;
  return fmt::format("{}: {}", step, std::generic_category().message(error));
}

OutputFile::Result OutputFile::Write(const std::filesystem::path& file, std::string_view bytes, EOutputKind kind) {
  return Write(*PosixFileSystem::Shared(), file, bytes, kind);
}

OutputFile::Result OutputFile::Write(IFileSystem& fileSystem, const std::filesystem::path& file, std::string_view bytes,
                                     EOutputKind kind) {
  // The caller's file system, borrowed for the one write.
  OutputFile out(std::shared_ptr<IFileSystem>(&fileSystem, [](IFileSystem*) {}));
  if (Result opened = out.Open(file, kind); !opened) return opened;
  if (Result written = out.WriteOut(bytes); !written) {
    out.Abandon();
    return written;
  }
  return out.Commit();
}

OutputFile::OutputFile(std::shared_ptr<IFileSystem> fileSystem)
    : _fileSystem(fileSystem ? std::move(fileSystem) : PosixFileSystem::Shared()) {}

OutputFile::~OutputFile() { Abandon(); }

OutputFile::Result OutputFile::Failed(const char* step, int error) {
  _outcome.error = error;
  _outcome.step = step;
  return _outcome;
}

OutputFile::Result OutputFile::Open(const std::filesystem::path& file, EOutputKind kind) {
  Abandon();
  _file = file;
  _outcome = {};
  _buffer.clear();
  IFileSystem& fs = *_fileSystem;
  if (kind == EOutputKind::PrivateFile || kind == EOutputKind::UserFile) {
    // A device or pipe the user names has no name to take: it is written straight.
    int err = fs.OpenDevice(file, _fd);
    if (err == 0) {
      _straight = true;
      return {};
    }
    _fd = -1;
    if (err != ENODEV && err != ENOENT) return Failed("open", err);
  }
  const std::filesystem::path folder = FolderOf(file);
  if (kind == EOutputKind::DataFile) {
    // Another user who owns the folder or may write to it could plant names in it, or swap the file.
    if (int err = fs.CreateDirectories(folder)) return Failed("create folder", err);
    EFolderTrust trust = EFolderTrust::Own;
    if (int err = FolderTrust(fs, folder, trust)) return Failed("look at folder", err);
    if (trust != EFolderTrust::Own) {
      _outcome.refused = trust == EFolderTrust::OtherUser ? "the folder belongs to another user"
                                                          : "other users may write to the folder";
      return Failed("look at folder", EACCES);
    }
  }
  const unsigned mode = kind == EOutputKind::DataFile || kind == EOutputKind::PrivateFile ? PRIVATE_MODE : SHARED_MODE;
  int err = EEXIST;
  for (int attempt = 0; attempt < NAME_ATTEMPTS && err == EEXIST; ++attempt) {
    _temp = TemporaryPath(file);
    err = fs.CreateNew(_temp, mode, _fd);
  }
  if (err) {
    // The last name tried is not ours: it must never be removed.
    _fd = -1;
    _temp.clear();
    return Failed("create temporary file", err);
  }
  return {};
}

OutputFile::Result OutputFile::WriteOut(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    std::size_t written = 0;
    int err = _fileSystem->Write(_fd, bytes.data() + done, bytes.size() - done, written);
    if (err == 0 && written == 0) err = EIO;
    if (err) return Failed("write", err);
    done += written;
  }
  return {};
}

OutputFile::Result OutputFile::Append(std::string_view bytes) {
  if (_outcome && _fd < 0) return Failed("write", EBADF);
  if (_outcome) {
    if (_buffer.capacity() < BUFFER_BYTES) _buffer.reserve(BUFFER_BYTES);
    if (_buffer.size() + bytes.size() > BUFFER_BYTES) {
      if (Result flushed = WriteOut(_buffer); !flushed) return flushed;
      _buffer.clear();
    }
    if (bytes.size() >= BUFFER_BYTES) return WriteOut(bytes);
    _buffer.append(bytes);
  }
  return _outcome;
}

void OutputFile::Fail(int error, const char* step) {
  if (_outcome) Failed(step, error);
}

OutputFile::Result OutputFile::Commit() {
  if (_outcome && _fd < 0) return Failed("commit", EBADF);
  if (!_outcome) {
    Result failed = _outcome;
    Abandon();
    return failed;
  }
  IFileSystem& fs = *_fileSystem;
  Result result = WriteOut(_buffer);
  _buffer.clear();
  // A device or a pipe cannot be made lasting (fsync refuses them); its close is still checked.
  if (result && !_straight) {
    if (int err = fs.Sync(_fd)) result = Failed("sync", err);
  }
  if (!result) {
    Abandon();
    return result;
  }
  const int fd = std::exchange(_fd, -1);
  // A failed close can be the first report of a failed write (network file systems): never ignored.
  if (int err = fs.Close(fd)) {
    result = Failed("close", err);
  } else if (!_straight) {
    if ((err = fs.Rename(_temp, _file))) {
      result = Failed("rename", err);
    } else {
      _temp.clear();
      result.replaced = true;
      if ((err = fs.SyncDirectory(FolderOf(_file)))) {
        result.error = err;
        result.step = "sync folder";
      }
    }
  }
  if (!_temp.empty()) fs.Remove(_temp);
  _temp.clear();
  _straight = false;
  return result;
}

void OutputFile::Abandon() {
  if (_fd >= 0) _fileSystem->Close(_fd);
  _fd = -1;
  if (!_temp.empty() && !_straight) _fileSystem->Remove(_temp);
  _temp.clear();
  _straight = false;
  _buffer.clear();
}

bool OutputFile::IsTemporaryName(std::string_view name, std::string_view fileName) {
  return name.size() > fileName.size() && name.substr(0, fileName.size()) == fileName &&
         name.substr(fileName.size()).rfind(TEMP_MARK, 0) == 0;
}

int OutputFile::FolderTrust(IFileSystem& fileSystem, const std::filesystem::path& folder, EFolderTrust& trust) {
  unsigned owner = 0;
  unsigned permissions = 0;
  if (int err = fileSystem.StatFolder(folder, owner, permissions)) return err;
  trust = owner != static_cast<unsigned>(::geteuid()) ? EFolderTrust::OtherUser
          : (permissions & 022u) != 0                 ? EFolderTrust::OthersMayWrite
                                                      : EFolderTrust::Own;
  return 0;
}

EOutputKind OutputFile::KindFor(const std::filesystem::path& file) {
  std::error_code ec;
  const std::filesystem::path data = std::filesystem::absolute(Platform::UserDataFolder(), ec).lexically_normal();
  const std::filesystem::path folder = std::filesystem::absolute(FolderOf(file), ec).lexically_normal();
  // The folder itself or one inside it: the relative path from the data folder goes no way up.
  const std::filesystem::path inside = folder.lexically_relative(data);
  const bool in = !inside.empty() && *inside.begin() != "..";
  return in ? EOutputKind::DataFile : EOutputKind::File;
}

}  // namespace engine
