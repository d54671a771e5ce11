#pragma once
#include <filesystem>
#include <memory>

#include "engine/prefs/IPrefsFileSystem.h"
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

// The desktop back end: entries in memory, read from one file at construction and written back by
// Flush(). A flush writes a temporary file beside the real one, makes it lasting, renames it over
// the real one and makes the rename lasting, so that a crash at any moment leaves the previous file
// or the new one, never a mix. A file that cannot be read is logged and moved aside, never deleted,
// and the store starts from nothing.
class FilePrefsStore final : public IPrefsStore {
 public:
  static constexpr const char* FILE_NAME = "prefs.dat";
  static constexpr const char* TEMP_SUFFIX = ".tmp";
  static constexpr const char* UNREADABLE_SUFFIX = ".unreadable-";

  explicit FilePrefsStore(std::filesystem::path file, EPrefsFileMode mode = EPrefsFileMode::ReadWrite,
                          std::shared_ptr<IPrefsFileSystem> fileSystem = nullptr);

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

 private:
  void Load();
  bool MoveAside();
  bool WriteFile(const std::string& bytes);

  std::filesystem::path _file;
  EPrefsFileMode _mode;
  std::shared_ptr<IPrefsFileSystem> _fileSystem;
  PrefsEntries _entries;
  EPrefsLoadResult _loadResult = EPrefsLoadResult::Missing;
  std::filesystem::path _movedAside;
  bool _dirty = false;
  // An unreadable file is still in place (moving it failed): it must go aside before a write.
  bool _unreadableInPlace = false;
};

}  // namespace engine
