/*
 * Keeps preference entries in a map and, on a flush, copies the whole map into a second one that
 * stands for lasting storage, so that a test can compare what was set with what would have
 * survived.
 */
#include "engine/prefs/MemoryPrefsStore.h"

#include "engine/core/Log.h"

namespace engine {

void MemoryPrefsStore::SetString(std::string_view key, std::string_view value) {
  auto it = _entries.find(key);
  if (it == _entries.end())
    _entries.emplace(std::string(key), std::string(value));
  else
    it->second.assign(value);
}

std::string MemoryPrefsStore::GetString(std::string_view key) const {
  auto it = _entries.find(key);
  return it == _entries.end() ? std::string() : it->second;
}

bool MemoryPrefsStore::HasKey(std::string_view key) const { return _entries.find(key) != _entries.end(); }

void MemoryPrefsStore::DeleteKey(std::string_view key) {
  auto it = _entries.find(key);
  if (it != _entries.end()) _entries.erase(it);
}

void MemoryPrefsStore::DeleteAll() { _entries.clear(); }

std::vector<std::string> MemoryPrefsStore::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(_entries.size());
  for (const auto& [key, value] : _entries) keys.push_back(key);
  return keys;
}

bool MemoryPrefsStore::Flush() {
  ++_flushCount;
  if (_failFlush) {
    Log::Error("preference store: flush failed (in-memory store told to fail)");
    return false;
  }
  // A whole copy, so deleted keys leave the flushed side too. A failed flush returns before this
  // and keeps the previous copy.
  _flushed = _entries;
  return true;
}

}  // namespace engine
