/*
 * Holds the memory and file back ends to one shared contract, then checks what is particular to
 * the memory store, the data folder's path and the Prefs front end. The contract tests run once
 * per back end through the common interface. The data folder path and the Prefs store are shared
 * by the whole process, so tests that change them put them back before they end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/DataFolder.h"
#include "engine/prefs/FilePrefsStore.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

using engine::DataFolder;
using engine::FilePrefsStore;
using engine::IPrefsStore;
using engine::MemoryPrefsStore;
using engine::Prefs;
using engine::PrefsEntries;
using prefs_test::TempFolder;

namespace {

// Both back ends keep the same promises.
template <typename T>
class PrefsStoreContract : public ::testing::Test {
 protected:
  // Only the file store needs a path, so the choice is made at compile time; a further back end
  // that can be built without arguments needs just an entry in the type list.
  std::unique_ptr<IPrefsStore> Make() {
    if constexpr (std::is_same_v<T, FilePrefsStore>)
      return std::make_unique<FilePrefsStore>(_folder.File());
    else
      return std::make_unique<T>();
  }
  // Belongs to the fixture, so it outlives the store a test body makes and each test starts with
  // an empty folder.
  TempFolder _folder;
};

using Stores = ::testing::Types<MemoryPrefsStore, FilePrefsStore>;
TYPED_TEST_SUITE(PrefsStoreContract, Stores);

// Sets and restores one environment variable.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : _name(name) {
    // Copied into a string because the setenv below may invalidate what getenv returned. It stays
    // unset when the variable did not exist, which the destructor tells apart from an empty value.
    if (const char* old = std::getenv(name)) _old = old;
    // A null value removes the variable for the scope.
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (_old)
      ::setenv(_name, _old->c_str(), 1);
    else
      ::unsetenv(_name);
  }

 private:
  const char* _name;
  std::optional<std::string> _old;
};

}  // namespace

TYPED_TEST(PrefsStoreContract, KeepsTextsByKey) {
  std::unique_ptr<IPrefsStore> store = this->Make();
  // A missing key reads as empty text, just like a stored empty one; only HasKey separates the
  // two.
  EXPECT_EQ(store->GetString("missing"), "");
  EXPECT_FALSE(store->HasKey("missing"));
  store->SetString("b", "2");
  store->SetString("a", "1");
  store->SetString("b", "two");
  store->SetString("empty", "");
  EXPECT_EQ(store->GetString("b"), "two");
  EXPECT_TRUE(store->HasKey("empty"));
  // Keys come back sorted, not in the order they were set: "b" went in before "a".
  EXPECT_EQ(store->Keys(), (std::vector<std::string>{"a", "b", "empty"}));
  store->DeleteKey("a");
  // Deleting an absent key must do no harm.
  store->DeleteKey("never there");
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_TRUE(store->Flush());
  store->DeleteAll();
  EXPECT_TRUE(store->Keys().empty());
  EXPECT_TRUE(store->Flush());
}

TEST(MemoryPrefsStore, RecordsWhatEachFlushMadeLasting) {
  MemoryPrefsStore store;
  store.SetString("k", "1");
  EXPECT_TRUE(store.FlushedEntries().empty());
  EXPECT_TRUE(store.Flush());
  store.SetString("k", "2");
  store.SetFailFlush(true);
  engine::LogCapture log;
  EXPECT_FALSE(store.Flush());
  EXPECT_EQ(log.Count(engine::ELogLevel::Error), 1);
  // The failed flush leaves the last good snapshot, "1", although the store already holds "2"; it
  // still counts as a flush, hence 2 below.
  EXPECT_EQ(store.FlushedEntries(), (PrefsEntries{{"k", "1"}}));
  EXPECT_EQ(store.FlushCount(), 2);
}

// The store's folder is the platform's user data folder (its rule is tested with the platform).
TEST(DataFolder, IsThePlatformsUserDataFolder) {
  EXPECT_EQ(DataFolder::EnvironmentVariable(), "HIGHNOON_DATA_DIR");
  ScopedEnv over(DataFolder::EnvironmentVariable().c_str(), "/over");
  EXPECT_EQ(DataFolder::Path(), "/over");
  // A path set in code wins over the environment variable, and setting an empty one gives the
  // variable its say again.
  DataFolder::SetPath("/set");
  EXPECT_EQ(engine::Platform::UserDataFolder(), "/set");
  DataFolder::SetPath("");
  EXPECT_EQ(DataFolder::Path(), "/over");
}

TEST(Prefs, BackEndCanBeSwapped) {
  auto memory = std::make_unique<MemoryPrefsStore>();
  // Ownership moves into Prefs on the next line; this pointer stays usable until the store is
  // swapped out again.
  MemoryPrefsStore* raw = memory.get();
  std::unique_ptr<IPrefsStore> before = Prefs::SetStore(std::move(memory));
  Prefs::SetString("k", "v");
  EXPECT_EQ(raw->GetString("k"), "v");
  EXPECT_EQ(Prefs::GetString("k"), "v");
  EXPECT_TRUE(Prefs::Flush());
  EXPECT_EQ(raw->FlushCount(), 1);
  EXPECT_EQ(Prefs::SetStore(std::move(before)).get(), raw);
}

TEST(Prefs, DefaultBackEndIsTheFileInTheDataFolder) {
  TempFolder folder;
  DataFolder::SetPath(folder.Path());
  // Null asks for the default back end. The folder is set first so that the default file lands in
  // the temporary folder and not in the user's own.
  std::unique_ptr<IPrefsStore> before = Prefs::SetStore(nullptr);
  Prefs::SetString("k", "v");
  EXPECT_TRUE(Prefs::Flush());
  // A second, read-only store reads the file itself, which proves the value reached the disk.
  EXPECT_EQ(FilePrefsStore(folder.File(), engine::EPrefsFileMode::ReadOnly).GetString("k"), "v");
  // The file store goes before its folder does, and the path is reset last.
  Prefs::SetStore(std::move(before));
  DataFolder::SetPath("");
}
