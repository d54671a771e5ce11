#include "engine/platform/AtomicFile.h"

#include <fmt/format.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>

namespace engine {

namespace {

// Tries this many fresh names when one is taken (left by a crash, or planted).
constexpr int NAME_ATTEMPTS = 16;

// A name nobody can guess ahead; one taken anyway is refused by CreateNew, and the next one tried.
std::filesystem::path TemporaryPath(const std::filesystem::path& file) {
  std::uint64_t tag = 0;
  if (::getrandom(&tag, sizeof tag, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof tag))
    tag = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
          (static_cast<std::uint64_t>(::getpid()) << 40);
  std::filesystem::path temp = file;
  temp += fmt::format("{}{:016x}", AtomicFile::TEMP_MARK, tag);
  return temp;
}

}  // namespace

AtomicFile::Result AtomicFile::Write(IFileSystem& fs, const std::filesystem::path& file, std::string_view bytes) {
  Result result;
  auto fail = [&](const char* step, int err) {
    result.step = step;
    result.error = err;
    return result;
  };

  std::filesystem::path temp;
  int fd = -1;
  int err = EEXIST;
  for (int attempt = 0; attempt < NAME_ATTEMPTS && err == EEXIST; ++attempt) {
    temp = TemporaryPath(file);
    err = fs.CreateNew(temp, fd);
  }
  if (err) return fail("create temporary file", err);

  auto abandon = [&](const char* step, int error, bool closeFile) {
    if (closeFile) fs.Close(fd);
    fs.Remove(temp);
    return fail(step, error);
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    std::size_t written = 0;
    err = fs.Write(fd, bytes.data() + done, bytes.size() - done, written);
    if (err == 0 && written == 0) err = EIO;
    if (err) return abandon("write", err, true);
    done += written;
  }
  if ((err = fs.Sync(fd))) return abandon("sync", err, true);
  // A failed close can be the first report of a failed write (network file systems): never ignored.
  if ((err = fs.Close(fd))) return abandon("close", err, false);
  if ((err = fs.Rename(temp, file))) return abandon("rename", err, false);
  result.replaced = true;
  std::filesystem::path folder = file.parent_path();
  if ((err = fs.SyncDirectory(folder.empty() ? std::filesystem::path(".") : folder))) return fail("sync folder", err);
  return result;
}

bool AtomicFile::IsTemporaryName(std::string_view name, std::string_view fileName) {
  return name.size() > fileName.size() && name.substr(0, fileName.size()) == fileName &&
         name.substr(fileName.size()).rfind(TEMP_MARK, 0) == 0;
}

}  // namespace engine
