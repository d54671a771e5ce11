#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Entries of a preference store, ordered by key (so files come out the same for the same data).
using PrefsEntries = std::map<std::string, std::string, std::less<>>;

// The platform's persistent key-value store of texts. Values live in memory; Flush() makes what was
// set so far lasting. Main thread only.
class IPrefsStore {
 public:
  virtual ~IPrefsStore() = default;

  virtual void SetString(std::string_view key, std::string_view value) = 0;
  // The value stored under `key`, or an empty text when there is none.
  virtual std::string GetString(std::string_view key) const = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  // Every key, in order.
  virtual std::vector<std::string> Keys() const = 0;
  // Writes everything set so far to lasting storage. False (and logged) when that failed; the
  // entries stay in memory and the next flush tries again.
  virtual bool Flush() = 0;
};

}  // namespace engine
