#include "engine/prefs/Prefs.h"

#include "engine/prefs/DataFolder.h"
#include "engine/prefs/FilePrefsStore.h"

namespace engine {

std::unique_ptr<IPrefsStore> Prefs::_store;

IPrefsStore& Prefs::Store() {
  if (!_store) _store = std::make_unique<FilePrefsStore>(DataFolder::Path() / FilePrefsStore::FILE_NAME);
  return *_store;
}

std::unique_ptr<IPrefsStore> Prefs::SetStore(std::unique_ptr<IPrefsStore> store) {
  std::swap(_store, store);
  return store;
}

}  // namespace engine
