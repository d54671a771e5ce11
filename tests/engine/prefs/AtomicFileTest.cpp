#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/PosixFileSystem.h"
#include "engine/prefs/FilePrefsStore.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

using engine::AtomicFile;
using prefs_test::FaultyFileSystem;
using prefs_test::ReadBytes;
using prefs_test::TempFolder;
using prefs_test::WriteBytes;

namespace {

// Whatever is in the folder besides `keep`.
std::vector<std::string> Others(const std::filesystem::path& folder, const std::string& keep) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename() != keep) names.push_back(entry.path().filename().string());
  return names;
}

}  // namespace

// Every step of a write failing in turn (a full disk, say): the failure is reported with its step,
// the target is as it was (or still absent) and nothing else is left in the folder.
TEST(AtomicFile, AFailedStepLeavesTheTargetAsItWasAndNoPartialFile) {
  const std::string bytes(200, 'x');
  for (bool hadFile : {false, true}) {
    TempFolder folder;
    const std::filesystem::path target = folder.Path() / "backup.txt";
    FaultyFileSystem counting;
    counting.writeChunk = 64;
    ASSERT_TRUE(AtomicFile::Write(counting, target, bytes));
    const int steps = counting.Steps();
    ASSERT_GE(steps, 8);  // create, 4 writes, sync, close, rename, sync folder
    for (int step = 0; step < steps; ++step) {
      SCOPED_TRACE(std::string(hadFile ? "over a file" : "new file") + ", failing step " + std::to_string(step));
      std::filesystem::remove(target);
      if (hadFile) WriteBytes(target, "previous");
      FaultyFileSystem fs;
      fs.writeChunk = 64;
      fs.failAt = step;
      AtomicFile::Result result = AtomicFile::Write(fs, target, bytes);
      EXPECT_FALSE(result);
      EXPECT_EQ(result.error, ENOSPC);
      EXPECT_NE(std::string(result.step), "");
      EXPECT_TRUE(Others(folder.Path(), "backup.txt").empty());
      const bool last = step == steps - 1;  // making the rename lasting
      EXPECT_EQ(result.replaced, last);
      if (last)
        EXPECT_EQ(ReadBytes(target), bytes);
      else if (hadFile)
        EXPECT_EQ(ReadBytes(target), "previous");
      else
        EXPECT_FALSE(std::filesystem::exists(target));
    }
  }
}

// Taken names (a crash's leftovers, or planted ones) are skipped; the temporary names belong to
// their target only.
TEST(AtomicFile, TemporaryNames) {
  EXPECT_TRUE(AtomicFile::IsTemporaryName("prefs.dat.tmp-00ff", "prefs.dat"));
  EXPECT_FALSE(AtomicFile::IsTemporaryName("prefs.dat", "prefs.dat"));
  EXPECT_FALSE(AtomicFile::IsTemporaryName("prefs.dat.tmp", "prefs.dat"));
  EXPECT_FALSE(AtomicFile::IsTemporaryName("other.dat.tmp-00ff", "prefs.dat"));
  EXPECT_FALSE(AtomicFile::IsTemporaryName("prefs.dat.unreadable-x", "prefs.dat"));
}

// A real full disk: a small file system of its own, in a mount namespace of this test's own. Needs
// the right to make one (root, usually); skipped otherwise.
TEST(AtomicFile, ARealFullDiskIsReportedAndLeavesNothingBehind) {
  TempFolder folder;
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    engine::Log::SetMuted(true);
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", folder.Path().c_str(), "tmpfs", 0, "size=16k,mode=0700") != 0)
      ::_exit(77);
    engine::PosixFileSystem fs;
    const std::filesystem::path target = folder.Path() / "backup.txt";
    const std::string big(64 * 1024, 'x');
    if (AtomicFile::Write(fs, target, "small")) {
      AtomicFile::Result result = AtomicFile::Write(fs, target, big);
      bool ok = !result && result.error == ENOSPC && ReadBytes(target) == "small" &&
                Others(folder.Path(), "backup.txt").empty();
      // The store on the same disk: the flush fails, the file and the entries are kept.
      const std::filesystem::path file = folder.Path() / engine::FilePrefsStore::FILE_NAME;
      {
        engine::FilePrefsStore store(file);
        store.SetString("level", "3");
        ok = ok && store.Flush();
        store.SetString("big", big);
        ok = ok && !store.Flush() && store.IsDirty();
      }
      engine::FilePrefsStore again(file, engine::EPrefsFileMode::ReadOnly);
      ok = ok && again.Entries() == engine::PrefsEntries{{"level", "3"}} &&
           prefs_test::TemporaryFiles(folder.Path()) == 0;
      ::umount(folder.Path().c_str());
      ::_exit(ok ? 0 : 1);
    }
    ::_exit(2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot mount a small file system here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
