#pragma once
#include "engine/prefs/IPrefsStore.h"

namespace engine {

// A preference store that lasts as long as the object: the back end of tests. It records what each
// flush would have made lasting, and can be told to fail its flushes.
class MemoryPrefsStore final : public IPrefsStore {
 public:
  MemoryPrefsStore() = default;
  explicit MemoryPrefsStore(PrefsEntries entries) : _entries(std::move(entries)), _flushed(_entries) {}

  void SetString(std::string_view key, std::string_view value) override;
  std::string GetString(std::string_view key) const override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  std::vector<std::string> Keys() const override;
  bool Flush() override;

  const PrefsEntries& Entries() const { return _entries; }
  // The entries as the last successful flush left them ("lasting storage").
  const PrefsEntries& FlushedEntries() const { return _flushed; }
  // Every call of Flush(), failed ones included.
  int FlushCount() const { return _flushCount; }
  void SetFailFlush(bool fail) { _failFlush = fail; }

 private:
  PrefsEntries _entries;
  PrefsEntries _flushed;
  int _flushCount = 0;
  bool _failFlush = false;
};

}  // namespace engine
