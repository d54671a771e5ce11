#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/platform/IFileSystem.h"
#include "engine/prefs/IPrefsStore.h"

namespace engine {

enum class EPrefsLoadResult {
  Missing,     // no file yet: a first start
  Loaded,      // the file was read
  Unreadable,  // the file could not be read; the store started empty
};

enum class EPrefsFileMode {
  ReadWrite,  // an unreadable file is moved aside; Flush() writes the file
  ReadOnly,   // the file is only looked at: never moved, never written (inspection tools)
};

// Whether a read-write store may write its folder. One writer at a time is a guarantee: a read-write
// store takes the folder's advisory lock before it reads the file and keeps it while it lives.
enum class EPrefsFolderAccess {
  None,      // a read-only store: takes no part
  Held,      // this store holds the folder's lock: the one writer
  Busy,      // another process (or store) holds it: nothing is moved or written
  Unlocked,  // the folder cannot be locked (read-only, no lock support): written on trust
  Unsafe,    // the folder belongs to another user or others can write to it: nothing is written
  Stale,     // the file changed while another held the lock, after this store read it: nothing is
             // written, so as not to undo those changes
};

// The desktop back end: entries in memory, read from one file at construction and written back by
// Flush(). A flush writes a temporary file beside the real one, makes it lasting, renames it over
// the real one and makes the rename lasting, so that a crash at any moment leaves the previous file
// or the new one, never a mix. A file that cannot be read is logged and moved aside, never deleted,
// and the store starts from nothing.
//
// A read-write store creates its folder and locks it (EPrefsFolderAccess) before it reads the file.
// When another holds the lock, it waits up to LOCK_WAIT, then reads the file all the same but
// writes nothing; each flush tries the lock again and writes once it has it, provided the file is
// still the one it read.
class FilePrefsStore final : public IPrefsStore {
 public:
  static constexpr const char* FILE_NAME = "prefs.dat";
  static constexpr const char* UNREADABLE_SUFFIX = ".unreadable-";
  static constexpr std::chrono::milliseconds LOCK_WAIT{500};

  explicit FilePrefsStore(std::filesystem::path file, EPrefsFileMode mode = EPrefsFileMode::ReadWrite,
                          std::shared_ptr<IFileSystem> fileSystem = nullptr);
  ~FilePrefsStore() override;
  FilePrefsStore(const FilePrefsStore&) = delete;
  FilePrefsStore& operator=(const FilePrefsStore&) = delete;

  void SetString(std::string_view key, std::string_view value) override;
  std::string GetString(std::string_view key) const override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  std::vector<std::string> Keys() const override;
  // Writes the file when something changed since the last successful flush.
  bool Flush() override;

  const std::filesystem::path& File() const { return _file; }
  EPrefsLoadResult LoadResult() const { return _loadResult; }
  // Where the unreadable file was moved; empty when nothing was moved.
  const std::filesystem::path& MovedAsidePath() const { return _movedAside; }
  // Something changed since the file was last read or written.
  bool IsDirty() const { return _dirty; }
  const PrefsEntries& Entries() const { return _entries; }
  EPrefsFolderAccess FolderAccess() const { return _access; }
  // Whether a flush may write now (or may, in the Busy case, once the other holder lets go).
  bool MayWrite() const { return _access == EPrefsFolderAccess::Held || _access == EPrefsFolderAccess::Unlocked; }
  // The store's folder ("." for a bare file name).
  std::filesystem::path Folder() const;

 private:
  // What the file was when read: for telling, later, whether someone else changed it.
  struct FileState {
    int error = 0;  // of the read; ENOENT: no file
    std::size_t size = 0;
    std::size_t hash = 0;
    bool operator==(const FileState&) const = default;
  };

  void OpenFolder();
  bool TakeOverLock();
  void RemoveLeftovers();
  FileState ReadState(std::string& bytes) const;
  void Load();
  bool MoveAside();
  bool WriteFile(const std::string& bytes);

  std::filesystem::path _file;
  EPrefsFileMode _mode;
  std::shared_ptr<IFileSystem> _fileSystem;
  PrefsEntries _entries;
  EPrefsLoadResult _loadResult = EPrefsLoadResult::Missing;
  std::filesystem::path _movedAside;
  bool _dirty = false;
  EPrefsFolderAccess _access = EPrefsFolderAccess::None;
  int _lockFd = -1;
  FileState _loaded;
  // An unreadable file is still in place (moving it failed): it must go aside before a write.
  bool _unreadableInPlace = false;
};

}  // namespace engine
