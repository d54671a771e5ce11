// Who may write the data folder: one writer at a time across processes, never a folder that
// another user controls, never through a planted link.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/PosixFileSystem.h"
#include "engine/prefs/FilePrefsStore.h"
#include "engine/prefs/PrefsFile.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

using engine::ELogLevel;
using engine::EPrefsFileMode;
using engine::EPrefsFolderAccess;
using engine::EPrefsLoadResult;
using engine::FilePrefsStore;
using engine::LogCapture;
using engine::PrefsEntries;
using prefs_test::FaultyFileSystem;
using prefs_test::ReadBytes;
using prefs_test::TempFolder;
using prefs_test::WriteBytes;

namespace {

const PrefsEntries SAVED = {{"level", "3"}, {"music", "on"}};

void Save(const std::filesystem::path& file, const PrefsEntries& entries) {
  WriteBytes(file, *engine::PrefsFile::Serialize(entries));
}

std::optional<PrefsEntries> OnDisk(const std::filesystem::path& file) {
  FilePrefsStore store(file, EPrefsFileMode::ReadOnly);
  if (store.LoadResult() == EPrefsLoadResult::Unreadable) return std::nullopt;
  return store.Entries();
}

// Runs `body` in a child process and answers its exit status (-1 when it did not exit).
int InChild(const std::function<int()>& body) {
  pid_t child = ::fork();
  if (child == 0) {
    engine::Log::SetMuted(true);
    ::_exit(body());
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace

// Two processes flushing the same file at once, with locking unavailable (so nothing keeps them
// apart but their own temporary files): every flush succeeds and the file always reads whole.
// Equal-length values make the writes of the two overlay each other exactly when they share a file.
TEST(PrefsFolder, SimultaneousFlushesNeverMixNorFail) {
  TempFolder folder;
  Save(folder.File(), SAVED);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  auto writer = [&](char id) {
    return [&, id]() -> int {
      auto fs = std::make_shared<FaultyFileSystem>();
      fs->lockWith = ENOLCK;
      FilePrefsStore store(folder.File(), EPrefsFileMode::ReadWrite, fs);
      if (store.FolderAccess() != EPrefsFolderAccess::Unlocked) return 3;
      char go = 0;
      if (::read(ready[0], &go, 1) != 1) return 4;  // both start together
      int failures = 0;
      for (int i = 0; i < 400; ++i) {
        store.SetString("writer", std::string(1, id) + std::to_string(1000 + i));
        failures += store.Flush() ? 0 : 1;
        failures += OnDisk(folder.File()) ? 0 : 1;
      }
      return failures == 0 ? 0 : 1;
    };
  };
  pid_t a = ::fork();
  if (a == 0) {
    engine::Log::SetMuted(true);
    ::_exit(writer('a')());
  }
  pid_t b = ::fork();
  if (b == 0) {
    engine::Log::SetMuted(true);
    ::_exit(writer('b')());
  }
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  ASSERT_EQ(::write(ready[1], "gg", 2), 2);
  for (pid_t child : {a, b}) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a flush failed or left a file that cannot be read";
  }
  ::close(ready[0]);
  ::close(ready[1]);
  std::optional<PrefsEntries> last = OnDisk(folder.File());
  ASSERT_TRUE(last);
  EXPECT_EQ(last->count("writer"), 1u);
  EXPECT_EQ(prefs_test::TemporaryFiles(folder.Path()), 0);
}

// While one process holds the data folder, another reads it but writes nothing; a holder that is
// killed lets go at once.
TEST(PrefsFolder, OneWriterAtATimeAcrossProcesses) {
  TempFolder folder;
  Save(folder.File(), SAVED);
  {
    FilePrefsStore game(folder.File());
    ASSERT_EQ(game.FolderAccess(), EPrefsFolderAccess::Held);
    int second = InChild([&] {
      FilePrefsStore other(folder.File());
      if (other.FolderAccess() != EPrefsFolderAccess::Busy || other.Entries() != SAVED) return 1;
      other.SetString("level", "9");
      return other.Flush() ? 2 : 0;
    });
    EXPECT_EQ(second, 0);
    EXPECT_EQ(OnDisk(folder.File()), SAVED);
    game.SetString("level", "4");
    EXPECT_TRUE(game.Flush());
  }
  EXPECT_EQ(OnDisk(folder.File())->at("level"), "4");

  // A holder killed in the middle of its work: no stale lock is left behind.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FilePrefsStore holder(folder.File());
    char held = holder.FolderAccess() == EPrefsFolderAccess::Held ? 1 : 0;
    (void)!::write(ready[1], &held, 1);
    for (;;) ::pause();
  }
  char held = 0;
  ASSERT_EQ(::read(ready[0], &held, 1), 1);
  EXPECT_EQ(held, 1);
  {
    LogCapture log;
    FilePrefsStore blocked(folder.File());
    EXPECT_EQ(blocked.FolderAccess(), EPrefsFolderAccess::Busy);
    EXPECT_TRUE(log.Contains(ELogLevel::Error, "another program"));
  }
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  ::close(ready[0]);
  ::close(ready[1]);
  FilePrefsStore after(folder.File());
  EXPECT_EQ(after.FolderAccess(), EPrefsFolderAccess::Held);
}

// A store that found the folder busy writes once the holder lets go, but only over the file it read.
TEST(PrefsFolder, ABusyStoreTakesOverOnlyAnUnchangedFile) {
  for (bool holderWrites : {false, true}) {
    SCOPED_TRACE(holderWrites ? "the holder changed the file" : "the holder changed nothing");
    TempFolder folder;
    Save(folder.File(), SAVED);
    auto holder = std::make_unique<FilePrefsStore>(folder.File());
    FilePrefsStore late(folder.File());
    ASSERT_EQ(late.FolderAccess(), EPrefsFolderAccess::Busy);
    late.SetString("score", "10");
    {
      LogCapture log;
      EXPECT_FALSE(late.Flush());
      EXPECT_TRUE(log.Contains(ELogLevel::Error, "still using"));
    }
    if (holderWrites) {
      holder->SetString("level", "7");
      ASSERT_TRUE(holder->Flush());
    }
    holder.reset();
    LogCapture log;
    EXPECT_EQ(late.Flush(), !holderWrites);
    if (holderWrites) {
      EXPECT_EQ(late.FolderAccess(), EPrefsFolderAccess::Stale);
      EXPECT_TRUE(log.Contains(ELogLevel::Error, "changed by another program"));
      EXPECT_EQ(OnDisk(folder.File())->at("level"), "7");
      EXPECT_FALSE(late.Flush());
    } else {
      EXPECT_EQ(late.FolderAccess(), EPrefsFolderAccess::Held);
      EXPECT_EQ(OnDisk(folder.File())->at("score"), "10");
    }
  }
}

// A folder that cannot be locked costs nothing at start: the store still reads and writes.
TEST(PrefsFolder, AFolderThatCannotBeLockedIsStillUsed) {
  for (int err : {ENOLCK, EROFS, EINVAL}) {
    SCOPED_TRACE(err);
    TempFolder folder;
    Save(folder.File(), SAVED);
    auto fs = std::make_shared<FaultyFileSystem>();
    fs->lockWith = err;
    LogCapture log;
    FilePrefsStore store(folder.File(), EPrefsFileMode::ReadWrite, fs);
    EXPECT_EQ(store.FolderAccess(), EPrefsFolderAccess::Unlocked);
    EXPECT_TRUE(log.Contains(ELogLevel::Warning, "cannot lock"));
    EXPECT_EQ(store.Entries(), SAVED);
    store.SetString("level", "5");
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(OnDisk(folder.File())->at("level"), "5");
  }
}

// A data folder that another user owns or can write is never written to, nothing in it is moved,
// and a link planted in it is never followed.
TEST(PrefsFolder, AFolderOtherUsersControlIsNeverWritten) {
  struct Case {
    const char* what;
    unsigned mode;
    int owner;  // -1: the folder's own
  };
  const Case cases[] = {
      {"writable by everyone", 0777, -1},
      {"writable by everyone, sticky", 01777, -1},
      {"writable by the group", 0770, -1},
      {"owned by another user", 0700, static_cast<int>(::geteuid()) + 1},
  };
  for (const Case& c : cases) {
    for (bool unreadable : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (unreadable ? ", unreadable file" : ""));
      TempFolder outside;
      TempFolder folder;
      const std::filesystem::path victim = outside.Path() / "victim";
      WriteBytes(victim, "the player's own file");
      if (unreadable)
        WriteBytes(folder.File(), "garbage");
      else
        Save(folder.File(), SAVED);
      const std::string before = ReadBytes(folder.File());
      std::filesystem::create_symlink(victim, folder.File().string() + ".tmp");
      ASSERT_EQ(::chmod(folder.Path().c_str(), c.mode), 0);
      auto fs = std::make_shared<FaultyFileSystem>();
      fs->owner = c.owner;
      LogCapture log;
      FilePrefsStore store(folder.File(), EPrefsFileMode::ReadWrite, fs);
      EXPECT_EQ(store.FolderAccess(), EPrefsFolderAccess::Unsafe);
      EXPECT_FALSE(store.MayWrite());
      EXPECT_TRUE(log.Contains(ELogLevel::Error, "nothing will be written"));
      EXPECT_TRUE(store.MovedAsidePath().empty());
      store.SetString("level", "9");
      EXPECT_FALSE(store.Flush());
      EXPECT_EQ(ReadBytes(folder.File()), before);
      EXPECT_EQ(ReadBytes(victim), "the player's own file");
      EXPECT_EQ(prefs_test::TemporaryFiles(folder.Path()), 0);
    }
  }
}

// The same with a real folder of another user, when this process may make one.
TEST(PrefsFolder, ARealFolderOfAnotherUserIsNeverWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder away";
  TempFolder folder;
  Save(folder.File(), SAVED);
  ASSERT_EQ(::chown(folder.Path().c_str(), 65534, 65534), 0);
  FilePrefsStore store(folder.File());
  EXPECT_EQ(store.FolderAccess(), EPrefsFolderAccess::Unsafe);
  store.SetString("level", "9");
  EXPECT_FALSE(store.Flush());
  EXPECT_EQ(OnDisk(folder.File()), SAVED);
}

// In a folder of the player's own, a link left where a temporary file goes is not followed either:
// the flush writes a file of its own, `prefs.dat` ends up a plain file, and the link is cleared away.
TEST(PrefsFolder, APlantedLinkIsNeverFollowed) {
  TempFolder outside;
  TempFolder folder;
  const std::filesystem::path victim = outside.Path() / "victim";
  WriteBytes(victim, "the player's own file");
  Save(folder.File(), SAVED);
  const std::filesystem::path planted = folder.File().string() + ".tmp";
  std::filesystem::create_symlink(victim, planted);
  FilePrefsStore store(folder.File());
  store.SetString("level", "9");
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(ReadBytes(victim), "the player's own file");
  EXPECT_FALSE(std::filesystem::is_symlink(folder.File()));
  EXPECT_EQ(OnDisk(folder.File())->at("level"), "9");
  EXPECT_FALSE(std::filesystem::is_symlink(planted));

  // Creating a file never opens a link, dangling or not, nor a file already there.
  engine::PosixFileSystem fs;
  std::filesystem::create_symlink(victim, folder.Path() / "link");
  std::filesystem::create_symlink(outside.Path() / "nothing", folder.Path() / "dangling");
  for (const char* name : {"link", "dangling", FilePrefsStore::FILE_NAME}) {
    SCOPED_TRACE(name);
    int fd = -1;
    EXPECT_EQ(fs.CreateNew(folder.Path() / name, 0600, fd), EEXIST);
  }
  EXPECT_FALSE(std::filesystem::exists(outside.Path() / "nothing"));
  EXPECT_EQ(ReadBytes(victim), "the player's own file");
}
