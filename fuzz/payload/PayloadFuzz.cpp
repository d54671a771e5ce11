// Feeds arbitrary text to the data payload reader of a live installation (over an in-memory store).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "framework/registry/FrameworkTypes.h"
#include "framework/userdata/UserDataManager.h"

// Performs the setup once, on the first input, and reuses that manager for later ones, so data
// loaded by one input can still be there for the next. Results are ignored; only a crash or
// sanitizer report counts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static framework::UserDataManager* manager = [] {
    engine::Log::SetMuted(true);
    // Installed before the manager is first requested, so its preferences come from memory.
    engine::Prefs::SetStore(std::make_unique<engine::MemoryPrefsStore>());
    framework::RegisterFrameworkTypes();
    engine::SceneManager::CreateScene("Fuzz");
    return framework::UserDataManager::Instance();
  }();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  manager->LoadFromString(text);
  framework::UserDataManager::ParsePlayTime(text);
  return 0;
}
