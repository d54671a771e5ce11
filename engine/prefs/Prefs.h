#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/prefs/IPrefsStore.h"

namespace engine {

// The platform's preference store: one access point for the whole program, one store per world. Its
// back end is, unless another is set, the file store in the data folder, opened on the world's first
// use and closed (its folder lock released) with the world. Main thread only.
class Prefs {
 public:
  static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
  static std::string GetString(std::string_view key) { return Store().GetString(key); }
  static bool HasKey(std::string_view key) { return Store().HasKey(key); }
  static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
  static void DeleteAll() { Store().DeleteAll(); }
  static bool Flush() { return Store().Flush(); }

  static IPrefsStore& Store();
  // Puts `store` in place and hands back the one it replaces (none when the default was not opened
  // yet). Without a store, the next use opens the default file store again.
  static std::unique_ptr<IPrefsStore> SetStore(std::unique_ptr<IPrefsStore> store);
};

}  // namespace engine
