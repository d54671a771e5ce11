#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/OutputFile.h"
#include "engine/platform/PosixFileSystem.h"
#include "engine/prefs/FilePrefsStore.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

using engine::EOutputKind;
using engine::OutputFile;
using prefs_test::ReadBytes;
using prefs_test::TempFolder;

namespace {

// Whatever is in the folder besides `keep`.
std::vector<std::string> Others(const std::filesystem::path& folder, const std::string& keep) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename() != keep) names.push_back(entry.path().filename().string());
  return names;
}

}  // namespace

// A real full disk: a small file system of its own, in a mount namespace of this test's own. Needs
// the right to make one (root, usually); skipped otherwise.
TEST(FullDisk, AWriteAndAFlushAreReportedAndLeaveNothingBehind) {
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
    if (OutputFile::Write(fs, target, "small", EOutputKind::UserFile)) {
      OutputFile::Result result = OutputFile::Write(fs, target, big, EOutputKind::UserFile);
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
