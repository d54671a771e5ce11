#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/OutputFile.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PosixFileSystem.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/TempFolder.h"

using engine::EOutputKind;
using engine::OutputFile;
using testing_support::FaultyFileSystem;

namespace {

// A fresh folder of its own for a test's files.
class TempFolder : public testing_support::TempFolder {
 public:
  TempFolder() : testing_support::TempFolder("hn-output") {}
};

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const std::filesystem::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Whatever is in the folder besides `keep`.
std::vector<std::string> Others(const std::filesystem::path& folder, const std::string& keep) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename() != keep) names.push_back(entry.path().filename().string());
  return names;
}

unsigned ModeOf(const std::filesystem::path& file) {
  struct stat st {};
  return ::lstat(file.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// The bytes, at once or as a run appends them: in pieces, over several buffers' worth.
using Writer = std::function<OutputFile::Result(engine::IFileSystem&, const std::filesystem::path&, const std::string&,
                                                EOutputKind)>;
const Writer WHOLE = [](engine::IFileSystem& fs, const std::filesystem::path& file, const std::string& bytes,
                        EOutputKind kind) { return OutputFile::Write(fs, file, bytes, kind); };
const Writer STREAMED = [](engine::IFileSystem& fs, const std::filesystem::path& file, const std::string& bytes,
                           EOutputKind kind) {
  OutputFile out(std::shared_ptr<engine::IFileSystem>(&fs, [](engine::IFileSystem*) {}));
  if (OutputFile::Result opened = out.Open(file, kind); !opened) return opened;
  for (std::size_t at = 0; at < bytes.size(); at += 1000) out.Append(std::string_view(bytes).substr(at, 1000));
  return out.Commit();
};

}  // namespace

// Every step of a write failing in turn (a full disk, say): the failure is reported with its step,
// the target is as it was (or still absent) and nothing else is left in the folder.
TEST(OutputFile, AFailedStepLeavesTheTargetAsItWasAndNoPartialFile) {
  struct Case {
    const char* name;
    Writer write;
    std::string bytes;
  };
  const Case cases[] = {{"whole", WHOLE, std::string(200, 'x')},
                        {"streamed", STREAMED, std::string(OutputFile::BUFFER_BYTES * 2 + 500, 'y')}};
  for (const Case& c : cases)
    for (bool hadFile : {false, true}) {
      TempFolder folder;
      const std::filesystem::path target = folder.Path() / "backup.txt";
      FaultyFileSystem counting;
      counting.writeChunk = c.bytes.size() / 3 + 1;
      ASSERT_TRUE(c.write(counting, target, c.bytes, EOutputKind::DataFile));
      const int steps = counting.Steps();
      ASSERT_GE(steps, 8);  // create folder, create, writes, sync, close, rename, sync folder
      for (int step = 0; step < steps; ++step) {
        SCOPED_TRACE(std::string(c.name) + (hadFile ? ", over a file" : ", new file") + ", failing step " +
                     std::to_string(step));
        std::filesystem::remove(target);
        if (hadFile) Put(target, "previous");
        FaultyFileSystem fs;
        fs.writeChunk = counting.writeChunk;
        fs.failAt = step;
        OutputFile::Result result = c.write(fs, target, c.bytes, EOutputKind::DataFile);
        EXPECT_FALSE(result);
        EXPECT_EQ(result.error, ENOSPC);
        EXPECT_NE(result.Describe().find("No space left"), std::string::npos) << result.Describe();
        EXPECT_TRUE(Others(folder.Path(), "backup.txt").empty());
        const bool last = step == steps - 1;  // making the rename lasting
        EXPECT_EQ(result.replaced, last);
        if (last)
          EXPECT_EQ(Read(target), c.bytes);
        else if (hadFile)
          EXPECT_EQ(Read(target), "previous");
        else
          EXPECT_FALSE(std::filesystem::exists(target));
      }
    }
}

// Taken names (a crash's leftovers, or planted ones) are skipped; the temporary names belong to
// their target only.
TEST(OutputFile, TemporaryNames) {
  EXPECT_TRUE(OutputFile::IsTemporaryName("prefs.dat.tmp-00ff", "prefs.dat"));
  EXPECT_FALSE(OutputFile::IsTemporaryName("prefs.dat", "prefs.dat"));
  EXPECT_FALSE(OutputFile::IsTemporaryName("prefs.dat.tmp", "prefs.dat"));
  EXPECT_FALSE(OutputFile::IsTemporaryName("other.dat.tmp-00ff", "prefs.dat"));
  EXPECT_FALSE(OutputFile::IsTemporaryName("prefs.dat.unreadable-x", "prefs.dat"));
}

// A link planted at the name, to a file outside the folder (or to nothing): whatever the kind, the
// file outside stays as it was and the name becomes a file of its own, with the kind's mode.
TEST(OutputFile, ALinkAtTheNameIsReplacedNeverWrittenThrough) {
  const mode_t umask = ::umask(022);
  struct Case {
    EOutputKind kind;
    unsigned mode;
  };
  for (const Case& c : {Case{EOutputKind::DataFile, 0600}, Case{EOutputKind::PrivateFile, 0600},
                        Case{EOutputKind::UserFile, 0644}, Case{EOutputKind::File, 0644}})
    for (const Writer& write : {WHOLE, STREAMED})
      for (bool dangling : {false, true}) {
        SCOPED_TRACE("kind " + std::to_string(static_cast<int>(c.kind)) + (dangling ? ", dangling" : ""));
        TempFolder folder, outside;
        const std::filesystem::path target = folder.Path() / "answer.json", precious = outside.Path() / "precious";
        if (!dangling) Put(precious, "not yours");
        std::filesystem::create_symlink(precious, target);
        engine::PosixFileSystem fs;
        ASSERT_TRUE(write(fs, target, "{}", c.kind));
        EXPECT_FALSE(std::filesystem::is_symlink(target));
        EXPECT_EQ(Read(target), "{}");
        EXPECT_EQ(ModeOf(target), c.mode);
        if (dangling)
          EXPECT_FALSE(std::filesystem::exists(precious));
        else
          EXPECT_EQ(Read(precious), "not yours");
        EXPECT_TRUE(Others(folder.Path(), "answer.json").empty());
      }
  ::umask(umask);
}

// The player's data goes only into a folder of the user's own that nobody else may write to; a
// missing one is made for the user alone. Other kinds go wherever they are sent.
TEST(OutputFile, ADataFileGoesOnlyIntoAFolderOfTheUsersOwn) {
  TempFolder root;
  const std::filesystem::path made = root.Path() / "new" / "data";
  ASSERT_TRUE(OutputFile::Write(made / "a.json", "{}", EOutputKind::DataFile));
  EXPECT_EQ(ModeOf(made), 0700u);
  EXPECT_EQ(ModeOf(root.Path() / "new"), 0700u);

  struct Case {
    const char* name;
    int owner;  // -1: the real one
    unsigned mode;
    const char* reason;
  };
  const Case refused[] = {
      {"open to others", -1, 0777, "other users may write to the folder"},
      {"open to the group", -1, 0770, "other users may write to the folder"},
      {"sticky and shared", -1, 01777, "other users may write to the folder"},
      {"another user's", static_cast<int>(::geteuid()) + 1, 0700, "the folder belongs to another user"}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    std::filesystem::permissions(folder.Path(), static_cast<std::filesystem::perms>(c.mode));
    FaultyFileSystem fs;
    fs.owner = c.owner;
    for (const Writer& write : {WHOLE, STREAMED}) {
      OutputFile::Result result = write(fs, folder.Path() / "a.json", "{}", EOutputKind::DataFile);
      EXPECT_FALSE(result);
      EXPECT_EQ(result.Describe(), c.reason);
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    EXPECT_TRUE(WHOLE(fs, folder.Path() / "out.txt", "x", EOutputKind::UserFile)) << "the user's choice";
  }
}

// Devices and pipes the user names are written straight, and their failures are failures; the
// program's own names and the player's data never write into one, they replace it.
TEST(OutputFile, ADeviceOrPipeTheUserNamesIsWrittenStraight) {
  engine::PosixFileSystem fs;
  for (const Writer& write : {WHOLE, STREAMED}) {
    EXPECT_TRUE(write(fs, "/dev/null", "nothing", EOutputKind::UserFile));
    if (::access("/dev/full", W_OK) == 0) {
      OutputFile::Result full = write(fs, "/dev/full", "nothing", EOutputKind::UserFile);
      EXPECT_FALSE(full);
      EXPECT_EQ(full.Describe(), "write: No space left on device");
    }
  }

  for (EOutputKind kind : {EOutputKind::PrivateFile, EOutputKind::UserFile, EOutputKind::DataFile, EOutputKind::File}) {
    const bool straight = kind == EOutputKind::PrivateFile || kind == EOutputKind::UserFile;
    SCOPED_TRACE("kind " + std::to_string(static_cast<int>(kind)));
    TempFolder folder;
    const std::filesystem::path pipe = folder.Path() / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    OutputFile out;
    ASSERT_TRUE(out.Open(pipe, kind));
    EXPECT_EQ(out.WritesStraight(), straight);
    out.Append("through");
    ASSERT_TRUE(out.Commit());
    char got[16] = {};
    const ssize_t n = ::read(reader, got, sizeof got);
    ::close(reader);
    EXPECT_EQ(std::string(got, n > 0 ? static_cast<std::size_t>(n) : 0), straight ? "through" : "");
    struct stat st {};
    ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
    EXPECT_EQ(S_ISFIFO(st.st_mode), straight) << "replaced by a file of its own otherwise";
  }
}

// A file written over a run: the target keeps what it had until the commit, and a run that fails
// or stops before it (the object dropped) leaves it so and nothing beside it.
TEST(OutputFile, AStreamedFileTakesItsNameOnlyWhenCommitted) {
  TempFolder folder;
  const std::filesystem::path target = folder.Path() / "dump.jsonl";
  const std::string line(700, 'z');
  {
    Put(target, "earlier run");
    OutputFile out;
    ASSERT_TRUE(out.Open(target, EOutputKind::UserFile));
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(out.Append(line));
    EXPECT_EQ(Read(target), "earlier run");
  }
  EXPECT_EQ(Read(target), "earlier run");
  EXPECT_TRUE(Others(folder.Path(), "dump.jsonl").empty());

  auto fs = std::make_shared<FaultyFileSystem>();
  fs->failAt = 2;  // create, the first buffer's write, the second's
  OutputFile out(fs);
  ASSERT_TRUE(out.Open(target, EOutputKind::UserFile));
  bool failed = false;
  for (int i = 0; i < 300; ++i) failed = !out.Append(line) || failed;
  EXPECT_TRUE(failed);
  EXPECT_EQ(fs->Steps(), 3) << "nothing more is written after a failure";
  OutputFile::Result result = out.Commit();
  EXPECT_EQ(result.Describe(), "write: No space left on device");
  EXPECT_EQ(Read(target), "earlier run");
  EXPECT_TRUE(Others(folder.Path(), "dump.jsonl").empty());

  ASSERT_TRUE(out.Open(target, EOutputKind::UserFile));
  out.Append("new run\n");
  ASSERT_TRUE(out.Commit());
  EXPECT_EQ(Read(target), "new run\n");
}

// What counts as the player's data: the data folder and the folders in it.
TEST(OutputFile, KindForTellsTheDataFolderFromAnywhereElse) {
  TempFolder folder;
  engine::Platform::SetUserDataFolder(folder.Path() / "data");
  EXPECT_EQ(OutputFile::KindFor(folder.Path() / "data" / "shot.png"), EOutputKind::DataFile);
  EXPECT_EQ(OutputFile::KindFor(folder.Path() / "data" / "shares" / "shot.png"), EOutputKind::DataFile);
  EXPECT_EQ(OutputFile::KindFor(folder.Path() / "data" / ".." / "shot.png"), EOutputKind::File);
  EXPECT_EQ(OutputFile::KindFor(folder.Path() / "database" / "shot.png"), EOutputKind::File);
  EXPECT_EQ(OutputFile::KindFor(folder.Path() / "shot.png"), EOutputKind::File);
  engine::Platform::SetUserDataFolder({});
}
