// Feeds arbitrary bytes to the preference file reader, alone and through the file store's start
// (on an in-memory file system). A file either reads whole and writes back byte for byte, or is
// unreadable: then it is kept aside untouched and the store starts empty and can flush again.
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/FilePrefsStore.h"
#include "engine/prefs/PrefsFile.h"

using engine::EPrefsLoadResult;
using engine::FilePrefsStore;
using engine::PrefsFile;

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Files as strings in a map; just enough of a file system for the store.
class MemoryFileSystem final : public engine::IFileSystem {
 public:
  std::map<std::filesystem::path, std::string> files;

  int ReadFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& bytes) override {
    auto it = files.find(file);
    if (it == files.end()) return ENOENT;
    if (it->second.size() > maxBytes) return EFBIG;
    bytes = it->second;
    return 0;
  }
  bool Exists(const std::filesystem::path& path) override { return files.count(path) > 0; }
  int CreateDirectories(const std::filesystem::path&) override { return 0; }
  int StatFolder(const std::filesystem::path&, unsigned& owner, unsigned& mode) override {
    owner = static_cast<unsigned>(::geteuid());
    mode = 0700;
    return 0;
  }
  int LockFolder(const std::filesystem::path& folder, int& fd) override {
    fd = _next++;
    _open[fd] = folder;
    return 0;
  }
  int ListFolder(const std::filesystem::path& folder, std::vector<std::string>& names) override {
    names.clear();
    for (const auto& [path, bytes] : files)
      if (path.parent_path() == folder) names.push_back(path.filename().string());
    return 0;
  }
  int CreateNew(const std::filesystem::path& file, unsigned, int& fd) override {
    if (files.count(file)) return EEXIST;
    fd = _next++;
    _open[fd] = file;
    files[file].clear();
    return 0;
  }
  int OpenDevice(const std::filesystem::path& file, int&) override { return files.count(file) ? ENODEV : ENOENT; }
  int Write(int fd, const char* data, std::size_t size, std::size_t& written) override {
    files[_open.at(fd)].append(data, size);
    written = size;
    return 0;
  }
  int Sync(int) override { return 0; }
  int Close(int fd) override { return _open.erase(fd) ? 0 : EBADF; }
  int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    auto it = files.find(from);
    if (it == files.end()) return ENOENT;
    std::string bytes = std::move(it->second);
    files.erase(it);
    files[to] = std::move(bytes);
    return 0;
  }
  int SyncDirectory(const std::filesystem::path&) override { return 0; }
  int Remove(const std::filesystem::path& file) override { return files.erase(file) ? 0 : ENOENT; }

 private:
  std::map<int, std::filesystem::path> _open;
  int _next = 3;
};

void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}

void ReadThroughTheStore(const std::string& bytes) {
  const std::filesystem::path file = "/data/prefs.dat";
  auto fs = std::make_shared<MemoryFileSystem>();
  fs->files[file] = bytes;
  PrefsFile::ParseResult parsed = PrefsFile::Parse(bytes);
  FilePrefsStore store(file, engine::EPrefsFileMode::ReadWrite, fs);
  if (parsed.ok) {
    Check(store.LoadResult() == EPrefsLoadResult::Loaded);
    Check(store.Entries() == parsed.entries);
  } else {
    Check(store.LoadResult() == EPrefsLoadResult::Unreadable);
    Check(store.Keys().empty());
    Check(fs->files.count(file) == 0);
    Check(fs->files.at(store.MovedAsidePath()) == bytes);
  }
  store.SetString("fuzz", "value");
  Check(store.Flush());
  PrefsFile::ParseResult written = PrefsFile::Parse(fs->files.at(file));
  Check(written.ok && written.entries.at("fuzz") == "value");
  Check(written.entries.size() == (parsed.ok ? parsed.entries.size() + (parsed.entries.count("fuzz") ? 0 : 1) : 1));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetMuted(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // As it comes; and with the right checksum added, so that the reader's structure checks are
  // reached rather than the checksum turning nearly everything away.
  std::string sealed = bytes;
  PutU32(sealed, PrefsFile::Crc32(sealed));
  const std::string* inputs[] = {&bytes, &sealed};
  for (const std::string* input : inputs) {
    PrefsFile::ParseResult parsed = PrefsFile::Parse(*input);
    if (parsed.ok) Check(PrefsFile::Serialize(parsed.entries) == *input);
    ReadThroughTheStore(*input);
  }
  return 0;
}
