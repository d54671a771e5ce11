/*
 * Holds preference entries in memory, reads them from one file at construction and writes the
 * whole set back on a flush if something changed. What a flush may do rests on two pieces of
 * shared state: the folder access, settled while the folder is opened, and the dirty flag, set by
 * the editing methods. Construction has to lock before it reads and read before it clears
 * leftovers. A flush checks access, moves an unreadable file out of the way, serializes and
 * writes, and stops at the first step that fails.
 */
#include "engine/prefs/FilePrefsStore.h"

#include <cerrno>
#include <ctime>
#include <functional>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/OutputFile.h"
#include "engine/platform/PosixFileSystem.h"
#include "engine/prefs/PrefsFile.h"

namespace engine {

namespace {

std::string ErrorText(int err) { return std::generic_category().message(err); }

std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
  std::filesystem::path p = file;
  p += suffix;
  return p;
}

// One-second resolution, so two calls can give the same text; MoveAside() copes with that. The
// result has 16 characters (8 digits, T, 6 digits, Z), which fits the buffer with its terminator.
std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
  return text;
}

}  // namespace

// A null `fileSystem` selects the shared POSIX one. A read-only store skips OpenFolder(), so its
// access stays None and it neither locks nor removes anything.
FilePrefsStore::FilePrefsStore(std::filesystem::path file, EPrefsFileMode mode, std::shared_ptr<IFileSystem> fileSystem)
    : _file(std::move(file)), _mode(mode), _fileSystem(fileSystem ? std::move(fileSystem) : PosixFileSystem::Shared()) {
  if (_mode == EPrefsFileMode::ReadWrite) OpenFolder();
  Load();
  if (_access == EPrefsFolderAccess::Held) RemoveLeftovers();
}

FilePrefsStore::~FilePrefsStore() {
  // The descriptor carries the folder lock, so it stays open for the store's whole life; -1 means
  // the lock was never obtained.
  if (_lockFd >= 0) _fileSystem->Close(_lockFd);
}

std::filesystem::path FilePrefsStore::Folder() const {
  std::filesystem::path folder = _file.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

void FilePrefsStore::OpenFolder() {
  const std::filesystem::path folder = Folder();
  // Used where locking is impossible rather than refused: the store goes on, and MayWrite() still
  // holds for Unlocked.
  auto unlocked = [&](const char* step, int err) {
    _access = EPrefsFolderAccess::Unlocked;
    Log::Warning(
        "preference store: cannot lock the data folder {} ({}: {}); another program writing to it at "
        "the same time could undo this one's changes",
        folder.string(), step, ErrorText(err));
  };
  if (int err = _fileSystem->CreateDirectories(folder)) return unlocked("create folder", err);
  OutputFile::EFolderTrust trust = OutputFile::EFolderTrust::Own;
  if (int err = OutputFile::FolderTrust(*_fileSystem, folder, trust)) return unlocked("look at folder", err);
  // Another user who owns the folder or may write to it could plant names in it, or swap the file.
  const bool foreign = trust == OutputFile::EFolderTrust::OtherUser;
  // Decided before the lock is tried, so an Unsafe store never holds it. The constructor still
  // loads the file afterwards.
  if (trust != OutputFile::EFolderTrust::Own) {
    _access = EPrefsFolderAccess::Unsafe;
    Log::Error(
        "preference store: the data folder {} {}; nothing will be written to it (use a folder of your own, "
        "not writable by others)",
        folder.string(), foreign ? "belongs to another user" : "can be written by other users");
    return;
  }
  // The steady clock keeps the wait the same length when the system time is changed. The lock is
  // tried before the deadline is looked at, so there is at least one attempt.
  const auto deadline = std::chrono::steady_clock::now() + LOCK_WAIT;
  for (;;) {
    int fd = -1;
    int err = _fileSystem->LockFolder(folder, fd);
    if (err == 0) {
      _lockFd = fd;
      _access = EPrefsFolderAccess::Held;
      return;
    }
    // EWOULDBLOCK alone means that someone else has the lock and waiting may help. Other errors
    // would only repeat, so they end the loop at once.
    if (err != EWOULDBLOCK) return unlocked("lock", err);
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  _access = EPrefsFolderAccess::Busy;
  Log::Error(
      "preference store: another program (another copy of the game, or highnoon-data) is using the data "
      "folder {}; this one reads the data but writes nothing while the other has it",
      folder.string());
}

// Called by Flush() while the access is Busy. It tries once without waiting; if the lock is
// refused the access stays Busy and the next flush tries again. Stale, in contrast, is final:
// nothing here leads out of it.
bool FilePrefsStore::TakeOverLock() {
  const std::filesystem::path folder = Folder();
  int fd = -1;
  int err = _fileSystem->LockFolder(folder, fd);
  if (err != 0) {
    Log::Error("preference store: {} not written: another program is still using the data folder {}{}", _file.string(),
               folder.string(), err == EWOULDBLOCK ? "" : " (" + ErrorText(err) + ")");
    return false;
  }
  // The lock is ours now; whatever the other holder wrote meanwhile must not be undone.
  std::string bytes;
  // The comparison has to come after locking, or the other holder could still write between the
  // check and our flush. Two reads that both found no file are equal (ENOENT, 0, 0), so a first
  // start can go on; no file at load and 120 bytes now differ, and the store turns Stale.
  if (!(ReadState(bytes) == _loaded)) {
    // This store will not write any more, so it gives the lock back for others to use.
    _fileSystem->Close(fd);
    _access = EPrefsFolderAccess::Stale;
    Log::Error(
        "preference store: {} was changed by another program after this one read it; this program's "
        "changes are not written, so as not to undo those",
        _file.string());
    return false;
  }
  _lockFd = fd;
  _access = EPrefsFolderAccess::Held;
  Log::Info("preference store: the data folder {} is free again; writing to it", folder.string());
  // The constructor skipped this because the lock was not held then.
  RemoveLeftovers();
  return true;
}

void FilePrefsStore::RemoveLeftovers() {
  // Temporary files of flushes that a crash or a kill interrupted. Only the lock holder can be sure
  // no flush of another writer is under way.
  std::vector<std::string> names;
  // Leftovers do not affect loading or flushing, so a folder that cannot be listed is simply left
  // as it is.
  if (_fileSystem->ListFolder(Folder(), names) != 0) return;
  const std::string fileName = _file.filename().string();
  const std::string oldTemp = fileName + ".tmp";  // the single name of earlier versions
  for (const std::string& name : names)
    if (name == oldTemp || OutputFile::IsTemporaryName(name, fileName)) _fileSystem->Remove(Folder() / name);
}

// Also hands the content back in `bytes`. After a failed read, size and hash stay 0, so such
// states differ by their error alone.
FilePrefsStore::FileState FilePrefsStore::ReadState(std::string& bytes) const {
  FileState state;
  state.error = _fileSystem->ReadFile(_file, PrefsFile::MAX_BYTES, bytes);
  if (state.error == 0) {
    state.size = bytes.size();
    // Not the file's CRC-32: over a whole file with its checksum, that is the same for every file.
    state.hash = std::hash<std::string>{}(bytes);
  }
  return state;
}

void FilePrefsStore::Load() {
  std::string bytes;
  _loaded = ReadState(bytes);
  int err = _loaded.error;
  // No file is not a failure: nothing is logged, the entries stay empty and the store is not
  // dirty, so no file appears until something is set.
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
  // Set before the move is tried, so that a store that may not write yet, or whose move fails,
  // remembers to move the file before its first write.
  _unreadableInPlace = true;
  // Only a store that may write moves the file: another holder of the folder may be reading it.
  if (MayWrite() && MoveAside())
    Log::Error("preference store: cannot read {}: {}; kept as {}, starting from the defaults", _file.string(), reason,
               _movedAside.string());
  else
    Log::Error("preference store: cannot read {}: {}; starting from the defaults", _file.string(), reason);
}

bool FilePrefsStore::MoveAside() {
  // A POSIX rename replaces an existing target, so a free name is looked for first: the plain
  // stamp, then the stamp with -1, -2 and so on.
  std::filesystem::path target = WithSuffix(_file, UNREADABLE_SUFFIX + UtcStamp());
  for (int n = 1; _fileSystem->Exists(target); ++n)
    target = WithSuffix(_file, UNREADABLE_SUFFIX + UtcStamp() + "-" + std::to_string(n));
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

// Only a real change marks the store dirty; setting the value a key already has causes no write.
// The map's transparent comparison lets the lookup use the view without building a string.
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

// Clearing an empty store changes nothing, so it does not cause a write.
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
  // Comes before the access check, so a flush with nothing to write succeeds even in a Busy, Stale
  // or Unsafe folder and does not try the lock.
  if (!_dirty) return true;
  switch (_access) {
    case EPrefsFolderAccess::Unsafe:
      Log::Error(
          "preference store: {} not written: the data folder belongs to another user or can be written by "
          "others",
          _file.string());
      return false;
    case EPrefsFolderAccess::Stale:
      Log::Error("preference store: {} not written: another program changed it after this one read it", _file.string());
      return false;
    case EPrefsFolderAccess::Busy:
      if (!TakeOverLock()) return false;
      break;
    // Held and Unlocked may write. None does not get here, as OpenFolder() gives every read-write
    // store another value.
    default:
      break;
  }
  // Must precede the write, whose rename would otherwise replace the unreadable file and lose its
  // content.
  if (_unreadableInPlace && !MoveAside()) {
    Log::Error("preference store: not writing {} over a file that could not be read", _file.string());
    return false;
  }
  std::optional<std::string> bytes = PrefsFile::Serialize(_entries);
  // The store stays dirty, so each flush fails here until the entry that is too long is changed or
  // deleted.
  if (!bytes) {
    Log::Error("preference store: an entry is too long to be written to {}", _file.string());
    return false;
  }
  if (!WriteFile(*bytes)) return false;
  // Cleared only after a complete write; every earlier return keeps the changes pending.
  _dirty = false;
  return true;
}

bool FilePrefsStore::WriteFile(const std::string& bytes) {
  // A failure after the rename (making it lasting) leaves the new file in place but keeps the store
  // dirty, so the next flush makes sure of it.
  OutputFile::Result written = OutputFile::Write(*_fileSystem, _file, bytes, EOutputKind::DataFile);
  if (written) return true;
  Log::Error("preference store: flush of {} failed ({}); the entries are kept for the next flush", _file.string(),
             written.Describe());
  return false;
}

}  // namespace engine
