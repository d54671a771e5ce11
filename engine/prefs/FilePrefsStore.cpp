#include "engine/prefs/FilePrefsStore.h"

#include <cerrno>
#include <ctime>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/prefs/PosixPrefsFileSystem.h"
#include "engine/prefs/PrefsFile.h"

namespace engine {

namespace {

std::string ErrorText(int err) { return std::generic_category().message(err); }

std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
  std::filesystem::path p = file;
  p += suffix;
  return p;
}

std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
  return text;
}

}  // namespace

FilePrefsStore::FilePrefsStore(std::filesystem::path file, EPrefsFileMode mode,
                               std::shared_ptr<IPrefsFileSystem> fileSystem)
    : _file(std::move(file)), _mode(mode), _fileSystem(fileSystem ? std::move(fileSystem) : PosixPrefsFileSystem::Shared()) {
  Load();
}

void FilePrefsStore::Load() {
  std::string bytes;
  int err = _fileSystem->ReadFile(_file, PrefsFile::MAX_BYTES, bytes);
  if (err == ENOENT) {
    _loadResult = EPrefsLoadResult::Missing;
    return;
  }
  std::string reason;
  if (err != 0) {
    reason = ErrorText(err);
  } else {
    PrefsFile::ParseResult parsed = PrefsFile::Parse(bytes);
    if (parsed.ok) {
      _entries = std::move(parsed.entries);
      _loadResult = EPrefsLoadResult::Loaded;
      return;
    }
    reason = parsed.error;
  }
  _loadResult = EPrefsLoadResult::Unreadable;
  if (_mode == EPrefsFileMode::ReadOnly) {
    Log::Error("preference store: cannot read {}: {}", _file.string(), reason);
    return;
  }
  _unreadableInPlace = true;
  if (MoveAside())
    Log::Error("preference store: cannot read {}: {}; kept as {}, starting from the defaults", _file.string(), reason,
               _movedAside.string());
  else
    Log::Error("preference store: cannot read {}: {}; starting from the defaults", _file.string(), reason);
}

bool FilePrefsStore::MoveAside() {
  std::filesystem::path target = WithSuffix(_file, UNREADABLE_SUFFIX + UtcStamp());
  for (int n = 1; _fileSystem->Exists(target); ++n) target = WithSuffix(_file, UNREADABLE_SUFFIX + UtcStamp() + "-" + std::to_string(n));
  int err = _fileSystem->Rename(_file, target);
  if (err == ENOENT) {
    // Someone else took it away meanwhile: nothing left to protect.
    _unreadableInPlace = false;
    return true;
  }
  if (err != 0) {
    Log::Error("preference store: cannot move the unreadable {} aside: {}", _file.string(), ErrorText(err));
    return false;
  }
  _unreadableInPlace = false;
  _movedAside = target;
  return true;
}

void FilePrefsStore::SetString(std::string_view key, std::string_view value) {
  auto it = _entries.find(key);
  if (it == _entries.end()) {
    _entries.emplace(std::string(key), std::string(value));
    _dirty = true;
  } else if (it->second != value) {
    it->second.assign(value);
    _dirty = true;
  }
}

std::string FilePrefsStore::GetString(std::string_view key) const {
  auto it = _entries.find(key);
  return it == _entries.end() ? std::string() : it->second;
}

bool FilePrefsStore::HasKey(std::string_view key) const { return _entries.find(key) != _entries.end(); }

void FilePrefsStore::DeleteKey(std::string_view key) {
  auto it = _entries.find(key);
  if (it == _entries.end()) return;
  _entries.erase(it);
  _dirty = true;
}

void FilePrefsStore::DeleteAll() {
  if (_entries.empty()) return;
  _entries.clear();
  _dirty = true;
}

std::vector<std::string> FilePrefsStore::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(_entries.size());
  for (const auto& [key, value] : _entries) keys.push_back(key);
  return keys;
}

bool FilePrefsStore::Flush() {
  if (_mode == EPrefsFileMode::ReadOnly) {
    if (!_dirty) return true;
    Log::Error("preference store: {} is open read-only; changes not written", _file.string());
    return false;
  }
  if (!_dirty) return true;
  if (_unreadableInPlace && !MoveAside()) {
    Log::Error("preference store: not writing {} over a file that could not be read", _file.string());
    return false;
  }
  std::optional<std::string> bytes = PrefsFile::Serialize(_entries);
  if (!bytes) {
    Log::Error("preference store: an entry is too long to be written to {}", _file.string());
    return false;
  }
  if (!WriteFile(*bytes)) return false;
  _dirty = false;
  return true;
}

bool FilePrefsStore::WriteFile(const std::string& bytes) {
  std::filesystem::path folder = _file.parent_path();
  std::filesystem::path temp = WithSuffix(_file, TEMP_SUFFIX);
  auto fail = [&](const char* step, int err) {
    Log::Error("preference store: flush of {} failed ({}: {}); the entries are kept for the next flush",
               _file.string(), step, ErrorText(err));
    return false;
  };

  if (int err = _fileSystem->CreateDirectories(folder)) return fail("create folder", err);
  int fd = -1;
  if (int err = _fileSystem->OpenForWrite(temp, fd)) return fail("open temporary file", err);
  auto abandon = [&](const char* step, int err, bool closeFile) {
    if (closeFile) _fileSystem->Close(fd);
    _fileSystem->Remove(temp);
    return fail(step, err);
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    std::size_t written = 0;
    int err = _fileSystem->Write(fd, bytes.data() + done, bytes.size() - done, written);
    if (err == 0 && written == 0) err = EIO;
    if (err) return abandon("write", err, true);
    done += written;
  }
  if (int err = _fileSystem->Sync(fd)) return abandon("sync", err, true);
  if (int err = _fileSystem->Close(fd)) return abandon("close", err, false);
  if (int err = _fileSystem->Rename(temp, _file)) return abandon("rename", err, false);
  // The new file is in place; only its lasting through a power cut is in doubt. Failing here
  // keeps the store dirty so the next flush makes sure of it.
  if (int err = _fileSystem->SyncDirectory(folder.empty() ? std::filesystem::path(".") : folder))
    return fail("sync folder", err);
  return true;
}

}  // namespace engine
