/*
 * Keeps one store pointer per world and opens the default file store only when a use finds that
 * pointer empty.
 */
#include "engine/prefs/Prefs.h"

#include "engine/core/World.h"
#include "engine/prefs/DataFolder.h"
#include "engine/prefs/FilePrefsStore.h"

namespace engine {

namespace {
struct PrefsState {
  std::unique_ptr<IPrefsStore> store;
};
std::unique_ptr<IPrefsStore>& Current() { return World::Current().Get<PrefsState>().store; }
}  // namespace

IPrefsStore& Prefs::Store() {
  auto& store = Current();
  if (!store) store = std::make_unique<FilePrefsStore>(DataFolder::Path() / FilePrefsStore::FILE_NAME);
  return *store;
}

std::unique_ptr<IPrefsStore> Prefs::SetStore(std::unique_ptr<IPrefsStore> store) {
  // After the swap the parameter holds the old store, whose ownership passes to the caller.
  std::swap(Current(), store);
  return store;
}

}  // namespace engine
