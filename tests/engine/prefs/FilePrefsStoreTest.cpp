#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <random>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/PosixFileSystem.h"
#include "engine/prefs/FilePrefsStore.h"
#include "engine/prefs/PrefsFile.h"
#include "tests/engine/prefs/PrefsTestSupport.h"
#include "tests/support/SlowDisk.h"

using engine::ELogLevel;
using engine::EPrefsFileMode;
using engine::EPrefsLoadResult;
using engine::FilePrefsStore;
using engine::LogCapture;
using engine::PrefsEntries;
using prefs_test::FaultyFileSystem;
using prefs_test::ReadBytes;
using prefs_test::TempFolder;
using prefs_test::WriteBytes;

namespace {

const PrefsEntries PREVIOUS = {{"level", "3"}, {"music", "on"}};
const PrefsEntries NEXT = {{"level", "4"}, {"score", "1200"}, {"sound", "off"}};

void Fill(FilePrefsStore& store, const PrefsEntries& entries) {
  store.DeleteAll();
  for (const auto& [key, value] : entries) store.SetString(key, value);
}

// Writes `entries` as the file on disk with the plain file operations.
void Put(const std::filesystem::path& file, const PrefsEntries& entries) {
  FilePrefsStore store(file);
  Fill(store, entries);
  store.SetString("~", "");  // dirty even when the entries did not change
  store.DeleteKey("~");
  ASSERT_TRUE(store.Flush());
}

// What a fresh start finds on disk. A file that could not be read counts as a failure.
std::optional<PrefsEntries> OnDisk(const std::filesystem::path& file) {
  FilePrefsStore store(file, EPrefsFileMode::ReadOnly);
  if (store.LoadResult() == EPrefsLoadResult::Unreadable) return std::nullopt;
  return store.Entries();
}

// How many steps a flush of NEXT over PREVIOUS takes with `writeChunk`.
int FlushSteps(const TempFolder& folder, std::size_t writeChunk) {
  Put(folder.File(), PREVIOUS);
  auto fs = std::make_shared<FaultyFileSystem>();
  fs->writeChunk = writeChunk;
  FilePrefsStore store(folder.File(), EPrefsFileMode::ReadWrite, fs);
  fs->ResetSteps();
  Fill(store, NEXT);
  EXPECT_TRUE(store.Flush());
  return fs->Steps();
}

// The step of a flush that renames the temporary file: the last but one.
int RenameStep(int steps) { return steps - 2; }

}  // namespace

TEST(FilePrefsStore, FirstStartFlushAndReload) {
  TempFolder folder;
  std::filesystem::path file = folder.Path() / "a" / "b" / FilePrefsStore::FILE_NAME;
  {
    FilePrefsStore store(file);
    EXPECT_EQ(store.LoadResult(), EPrefsLoadResult::Missing);
    EXPECT_TRUE(store.Keys().empty());
    EXPECT_TRUE(store.Flush());  // nothing to write yet
    EXPECT_FALSE(std::filesystem::exists(file));
    Fill(store, NEXT);
    EXPECT_TRUE(store.IsDirty());
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(store.IsDirty());
  }
  FilePrefsStore again(file);
  EXPECT_EQ(again.LoadResult(), EPrefsLoadResult::Loaded);
  EXPECT_EQ(again.Entries(), NEXT);
  EXPECT_EQ(prefs_test::TemporaryFiles(file.parent_path()), 0);
  // The player's data is the player's own.
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(file.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(FilePrefsStore, FlushWritesOnlyAfterAChange) {
  TempFolder folder;
  Put(folder.File(), PREVIOUS);
  auto fs = std::make_shared<FaultyFileSystem>();
  FilePrefsStore store(folder.File(), EPrefsFileMode::ReadWrite, fs);
  fs->ResetSteps();
  store.SetString("level", "3");  // the value it has
  store.DeleteKey("missing");
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(fs->Steps(), 0);
  store.SetString("level", "5");
  EXPECT_TRUE(store.Flush());
  EXPECT_GT(fs->Steps(), 0);
}

TEST(FilePrefsStore, ShortWritesAreCarriedOn) {
  TempFolder folder;
  auto fs = std::make_shared<FaultyFileSystem>();
  fs->writeChunk = 3;
  FilePrefsStore store(folder.File(), EPrefsFileMode::ReadWrite, fs);
  Fill(store, NEXT);
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(OnDisk(folder.File()), NEXT);
}

// A step of a flush that fails (a full disk, a lost device) leaves the previous file, logs the
// failure, keeps the entries, and the next flush writes them.
TEST(FilePrefsStore, FailureAtEveryStepKeepsThePreviousFileAndTheEntries) {
  TempFolder folder;
  const int steps = FlushSteps(folder, 16);
  ASSERT_GT(steps, 8);
  for (int step = 0; step < steps; ++step) {
    SCOPED_TRACE("failing step " + std::to_string(step));
    Put(folder.File(), PREVIOUS);
    auto fs = std::make_shared<FaultyFileSystem>();
    fs->writeChunk = 16;
    FilePrefsStore store(folder.File(), EPrefsFileMode::ReadWrite, fs);
    fs->ResetSteps();
    fs->failAt = step;
    Fill(store, NEXT);
    LogCapture log;
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(log.Contains(ELogLevel::Error, "No space left on device"));
    // Only a failure after the rename (making it lasting) finds the new file in place.
    EXPECT_EQ(OnDisk(folder.File()), step > RenameStep(steps) ? NEXT : PREVIOUS);
    EXPECT_EQ(prefs_test::TemporaryFiles(folder.Path()), 0);
    EXPECT_TRUE(store.IsDirty());
    EXPECT_EQ(store.Entries(), NEXT);
    fs->failAt = -1;
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(OnDisk(folder.File()), NEXT);
  }
}

// The process dies right before each step of a flush: a fresh start finds the previous file or the
// new one, whole, every time; and it can flush again over what the crash left behind.
TEST(FilePrefsStore, CrashAtEveryStepLeavesThePreviousOrTheNewFile) {
  for (bool hadFile : {true, false}) {
    TempFolder folder;
    const int steps = FlushSteps(folder, 16);
    for (int step = 0; step <= steps; ++step) {
      SCOPED_TRACE((hadFile ? "over a file, crash before step " : "first file, crash before step ") +
                   std::to_string(step));
      std::filesystem::remove(folder.File());
      if (hadFile) Put(folder.File(), PREVIOUS);
      pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        engine::Log::SetMuted(true);
        auto fs = std::make_shared<FaultyFileSystem>();
        fs->writeChunk = 16;
        FilePrefsStore store(folder.File(), EPrefsFileMode::ReadWrite, fs);
        fs->ResetSteps();
        fs->crashAt = step;
        Fill(store, NEXT);
        store.Flush();
        ::_exit(0);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status));
      std::optional<PrefsEntries> found = OnDisk(folder.File());
      ASSERT_TRUE(found) << "a crash left a file that cannot be read";
      PrefsEntries before = hadFile ? PREVIOUS : PrefsEntries{};
      EXPECT_EQ(*found, step <= RenameStep(steps) ? before : NEXT);

      FilePrefsStore after(folder.File());
      after.SetString("after", "crash");
      EXPECT_TRUE(after.Flush());
      EXPECT_EQ(OnDisk(folder.File())->count("after"), 1u);
    }
  }
}

// A process killed at random moments while it flushes, again and again, with a file big enough
// for a flush to take a while. The child changes one small entry between flushes, so nearly all of
// its time is spent flushing the whole file.
TEST(FilePrefsStore, KilledMidFlushLeavesAWholeFile) {
  TempFolder folder;
  PrefsEntries a;
  for (int i = 0; i < 200; ++i) a["key" + std::to_string(i)] = std::string(2000, 'a');
  a["flip"] = "start";
  Put(folder.File(), a);
  std::mt19937 rng(42);
  int midFlush = 0;
  for (int round = 0; round < 25; ++round) {
    // The child says when its first flush is done, so the kill lands among flushes however slow
    // the start of a process is (sanitizers, a loaded machine).
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      engine::Log::SetMuted(true);
      FilePrefsStore store(folder.File(), engine::EPrefsFileMode::ReadWrite,
                           std::make_shared<testing_support::SlowDisk>());
      for (int i = 0;; ++i) {
        store.SetString("flip", std::to_string(round) + "-" + std::to_string(i));
        store.Flush();
        if (i == 0) {
          char one = 1;
          (void)!::write(ready[1], &one, 1);
        }
      }
    }
    ::close(ready[1]);
    char got = 0;
    ASSERT_EQ(::read(ready[0], &got, 1), 1);
    ::close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 40000));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    midFlush += prefs_test::TemporaryFiles(folder.Path()) > 0 ? 1 : 0;
    std::optional<PrefsEntries> found = OnDisk(folder.File());
    ASSERT_TRUE(found) << "round " << round << ": the file cannot be read";
    PrefsEntries rest = *found;
    ASSERT_EQ(rest.count("flip"), 1u) << "round " << round;
    rest["flip"] = "start";
    EXPECT_TRUE(rest == a) << "round " << round << ": a mix";
  }
  // The kills did land inside flushes (a temporary file was left behind).
  EXPECT_GT(midFlush, 0);
}

// A file that cannot be read is logged and kept aside untouched; play starts from the defaults and
// the next flush writes a fresh file.
TEST(FilePrefsStore, UnreadableFileIsKeptAsideAndPlayStartsFresh) {
  std::string good = *engine::PrefsFile::Serialize(NEXT);
  std::string flipped = good;
  flipped[20] = static_cast<char>(flipped[20] ^ 0x01);
  std::string random(300, '\0');
  std::mt19937 rng(7);
  for (char& c : random) c = static_cast<char>(rng());
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"truncated", good.substr(0, good.size() - 5)},
      {"one bit changed", flipped},
      {"random bytes", random},
      {"empty", ""},
      {"some other file", "{\"level\": 3}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    WriteBytes(folder.File(), c.bytes);
    LogCapture log;
    FilePrefsStore store(folder.File());
    EXPECT_EQ(store.LoadResult(), EPrefsLoadResult::Unreadable);
    EXPECT_TRUE(store.Keys().empty());
    EXPECT_TRUE(log.Contains(ELogLevel::Error, "cannot read"));
    ASSERT_FALSE(store.MovedAsidePath().empty());
    EXPECT_EQ(ReadBytes(store.MovedAsidePath()), c.bytes);
    EXPECT_FALSE(std::filesystem::exists(folder.File()));

    store.SetString("fresh", "start");
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(OnDisk(folder.File()), (PrefsEntries{{"fresh", "start"}}));
    EXPECT_EQ(ReadBytes(store.MovedAsidePath()), c.bytes);
  }
}

TEST(FilePrefsStore, AFolderInPlaceOfTheFileIsUnreadableToo) {
  TempFolder folder;
  std::filesystem::create_directory(folder.File());
  LogCapture log;
  FilePrefsStore store(folder.File());
  EXPECT_EQ(store.LoadResult(), EPrefsLoadResult::Unreadable);
  store.SetString("k", "v");
  EXPECT_TRUE(store.Flush());
  EXPECT_TRUE(std::filesystem::is_directory(store.MovedAsidePath()));
  EXPECT_EQ(OnDisk(folder.File()), (PrefsEntries{{"k", "v"}}));
}

TEST(FilePrefsStore, ReadOnlyNeverMovesNorWrites) {
  TempFolder folder;
  WriteBytes(folder.File(), "garbage");
  LogCapture log;
  FilePrefsStore store(folder.File(), EPrefsFileMode::ReadOnly);
  EXPECT_EQ(store.LoadResult(), EPrefsLoadResult::Unreadable);
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "cannot read"));
  EXPECT_TRUE(store.MovedAsidePath().empty());
  store.SetString("k", "v");
  EXPECT_FALSE(store.Flush());
  EXPECT_EQ(ReadBytes(folder.File()), "garbage");
}

// When the unreadable file cannot be moved aside, nothing is written over it.
TEST(FilePrefsStore, AnUnreadableFileThatCannotBeMovedIsNeverOverwritten) {
  TempFolder folder;
  WriteBytes(folder.File(), "garbage");
  auto fs = std::make_shared<FaultyFileSystem>();
  fs->failMoveAside = 2;  // at start, and at the first flush
  LogCapture log;
  FilePrefsStore store(folder.File(), EPrefsFileMode::ReadWrite, fs);
  EXPECT_EQ(store.LoadResult(), EPrefsLoadResult::Unreadable);
  EXPECT_TRUE(store.MovedAsidePath().empty());
  store.SetString("k", "v");
  EXPECT_FALSE(store.Flush());
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "not writing"));
  EXPECT_EQ(ReadBytes(folder.File()), "garbage");
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(ReadBytes(store.MovedAsidePath()), "garbage");
  EXPECT_EQ(OnDisk(folder.File()), (PrefsEntries{{"k", "v"}}));
}
