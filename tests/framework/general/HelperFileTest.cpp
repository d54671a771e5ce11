/*
 * Exercises asynchronous saves and loads of whole files: content, encoding, callback thread and
 * frame, failures, a crowded pool and a killed process. Most tests start an operation, step frames
 * until its callback has filled a local variable, and then look at the file or the log. The
 * callbacks capture locals by reference, so a test has to wait for them before it returns. The
 * worker pool and the file system are set through static calls on BackgroundFile, so a test that
 * installs its own pool takes it out again at its end.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <random>
#include <vector>

#include "BackgroundFileSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/workers/WorkerPool.h"
#include "framework/general/HelperFile.h"
#include "tests/support/SlowDisk.h"

using namespace engine;
using background_test::BackgroundFileTest;
using framework::BackgroundFile;
using framework::HelperFile;
using framework::MainThreadDispatcher;

namespace {
using HelperFileTest = BackgroundFileTest;
}  // namespace

TEST_F(HelperFileTest, BytesWrittenThenReadComeBackTheSameOnTheMainThreadInALaterFrame) {
  const std::string path = PathOf("data.bin");
  // Zeros in the middle and a 255 would expose code that treats the bytes as a terminated string
  // or as text.
  HelperFile::Bytes bytes{0, 1, 2, 255, 0, 42};
  const std::int64_t frame = Time::FrameCount();
  std::optional<bool> saved;
  std::thread::id savedOn;
  std::int64_t savedIn = -1;
  HelperFile::SaveBytesAsync(bytes, path, [&](bool ok) {
    saved = ok;
    savedOn = std::this_thread::get_id();
    savedIn = Time::FrameCount();
  });
  EXPECT_FALSE(saved.has_value()) << "the callback never runs inside the call";
  ASSERT_TRUE(StepUntil([&] { return saved.has_value(); }));
  EXPECT_TRUE(*saved);
  EXPECT_EQ(savedOn, std::this_thread::get_id());
  // The frame number must have grown, so the callback came in a later frame and not merely later
  // in the same one.
  EXPECT_GT(savedIn, frame);

  // The outer optional tells whether the callback ran, the inner one whether the load succeeded.
  std::optional<std::optional<HelperFile::Bytes>> loaded;
  HelperFile::LoadBytesAsync(path, [&](std::optional<HelperFile::Bytes> b) { loaded = std::move(b); });
  EXPECT_FALSE(loaded.has_value());
  ASSERT_TRUE(StepUntil([&] { return loaded.has_value(); }));
  ASSERT_TRUE(loaded->has_value());
  EXPECT_EQ(**loaded, bytes);
  EXPECT_EQ(BackgroundFile::PendingCount(), 0u);
}

TEST_F(HelperFileTest, TextIsStoredAsUtf16LittleEndianAndAShorterSaveCutsTheOldContent) {
  const std::string path = PathOf("text.txt");
  // The old content is 64 bytes and the new one 4, so overwriting without cutting would leave 60
  // bytes of 'z' behind.
  Write(path, std::string(64, 'z'));
  bool saved = false;
  HelperFile::SaveTextAsync("ab", path, [&](bool ok) { saved = ok; });
  // Waits for true, not just for an answer: a failed save shows up here as a timeout.
  ASSERT_TRUE(StepUntil([&] { return saved; }));
  // The explicit length keeps the zero bytes, which would otherwise end the literal after "a".
  EXPECT_EQ(Read(path), std::string("a\0b\0", 4));

  struct Case {
    // `bytes` is the raw file and `text` the expected UTF-8. For the surrogate pair, 3D D8 00 DE
    // reads as the units D83D and DE00, which combine to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600,
    // or F0 9F 98 80 in UTF-8. An unpaired surrogate or odd last byte becomes U+FFFD, written EF
    // BF BD.
    std::string bytes, text;
  } cases[] = {
      {std::string("\xFF\xFE"
                   "h\0i\0",
                   6),
       "\xEF\xBB\xBFhi"},  // the byte-order mark stays in the text
      {"", ""},
      {std::string("=\xD8\x00\xDE", 4), "\xF0\x9F\x98\x80"},  // a surrogate pair
      {std::string("\x00\xD8h\0", 4), "\xEF\xBF\xBDh"},       // an unpaired surrogate
      {std::string("a\0b", 3), "a\xEF\xBF\xBD"},              // a lone last byte
  };
  for (const Case& c : cases) {
    Write(path, c.bytes);
    std::optional<std::string> text;
    std::thread::id on;
    HelperFile::LoadTextAsync(path, [&](const std::string& t) {
      text = t;
      on = std::this_thread::get_id();
    });
    // The optional separates "no callback yet" from an empty text, which the empty file
    // legitimately yields.
    ASSERT_TRUE(StepUntil([&] { return text.has_value(); }));
    EXPECT_EQ(*text, c.text);
    EXPECT_EQ(on, std::this_thread::get_id());
  }
  // The escaped character lies above U+FFFF, so the round trip also passes through a surrogate
  // pair in both directions.
  EXPECT_EQ(HelperFile::DecodeUtf16(HelperFile::EncodeUtf16("Ünïcødé \xF0\x9F\x98\x80")), "Ünïcødé \xF0\x9F\x98\x80");
}

TEST_F(HelperFileTest, LoadsOfAMissingFileCallBackAtOnceWithTheFailureValue) {
  LogCapture log;
  const std::string path = PathOf("missing.txt");
  std::optional<std::string> text;
  std::optional<std::optional<HelperFile::Bytes>> bytes;
  HelperFile::LoadTextAsync(path, [&](const std::string& t) { text = t; });
  HelperFile::LoadBytesAsync(path, [&](std::optional<HelperFile::Bytes> b) { bytes = std::move(b); });
  // No frame has been stepped here: for a missing file the callback runs inside the call itself,
  // so callers must be ready for it before the call returns.
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, "");
  ASSERT_TRUE(bytes.has_value());
  // The byte load can tell failure from an empty file, as it hands back no value; the text load
  // gives "" for both.
  EXPECT_FALSE(bytes->has_value());
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "missing.txt"));
  EXPECT_EQ(BackgroundFile::PendingCount(), 0u);
}

TEST_F(HelperFileTest, AHundredWritesFromSeveralCallersThroughABusyPoolAllLand) {
  WorkerPool pool(2, 4);  // a queue far smaller than the work: callers wait for room, nothing is dropped
  BackgroundFile::SetWorkerPool(&pool);
  // Plain integers are enough, because the callbacks run on the main thread, which also reads the
  // counts.
  int succeeded = 0, failed = 0;
  for (int caller = 0; caller < 4; ++caller)
    for (int i = 0; i < 25; ++i) {
      const std::string content = "caller " + std::to_string(caller) + " write " + std::to_string(i);
      HelperFile::SaveTextAsync(content, PathOf(std::to_string(caller) + "-" + std::to_string(i) + ".txt"),
                                [&](bool ok) { ++(ok ? succeeded : failed); });
    }
  // The same file from every caller at once: it ends up whole, as one of them wrote it.
  for (int caller = 0; caller < 4; ++caller)
    HelperFile::SaveBytesAsync(HelperFile::Bytes(100000, static_cast<std::uint8_t>('a' + caller)),
                               PathOf("shared.bin"));
  // The four saves of the shared file have no callback, so 100 answers alone would not show that
  // they are finished; the running count covers them.
  ASSERT_TRUE(StepUntil([&] { return succeeded + failed == 100 && BackgroundFile::RunningCount() == 0; }));
  EXPECT_EQ(succeeded, 100);
  for (int caller = 0; caller < 4; ++caller)
    for (int i = 0; i < 25; ++i)
      EXPECT_EQ(HelperFile::DecodeUtf16(Read(PathOf(std::to_string(caller) + "-" + std::to_string(i) + ".txt"))),
                "caller " + std::to_string(caller) + " write " + std::to_string(i));
  const std::string shared = Read(PathOf("shared.bin"));
  ASSERT_EQ(shared.size(), 100000u);
  // Each caller filled its 100000 bytes with one letter, so a second letter anywhere would mean
  // that two writes were mixed.
  EXPECT_EQ(shared.find_first_not_of(shared[0]), std::string::npos);
  // The pool is a local of this test, so the pointer is cleared before the pool is destroyed.
  BackgroundFile::SetWorkerPool(nullptr);
}

TEST_F(HelperFileTest, ASaveWithoutCallbackWritesAndHandsNothingBack) {
  const std::string path = PathOf("quiet.txt");
  const std::uint64_t locks = MainThreadDispatcher::LockCount();
  HelperFile::SaveTextAsync("quiet", path);
  // Waits on the pool without stepping a frame, so the lock count compared below covers the save
  // alone.
  BackgroundFile::Pool().WaitIdle();
  EXPECT_EQ(HelperFile::DecodeUtf16(Read(path)), "quiet");
  EXPECT_EQ(MainThreadDispatcher::LockCount(), locks) << "nothing was queued for the main thread";
}

TEST_F(HelperFileTest, FailedSavesAreLoggedReportedAndLeaveTheOldFile) {
  // Shared, so the test can change the faults between cases on the same object the workers use.
  auto faulty = std::make_shared<background_test::FaultyFileSystem>();
  const std::string old = PathOf("keep.txt");
  Write(old, "old");
  // A plain file that one case uses as if it were a folder.
  Write(PathOf("a-file"), "");
  struct Case {
    const char* what;
    std::string path;
    // Where both faults are zero, the path itself makes the real file system fail.
    int writeError;
    int renameError;
  } cases[] = {
      {"a folder that does not exist", PathOf("no/such/folder/x.txt"), 0, 0},
      {"a folder that is a file", PathOf("a-file/x.txt"), 0, 0},
      {"a folder that cannot be written", "/proc/hn-cannot-write.txt", 0, 0},
      {"a full disk", old, ENOSPC, 0},
      {"a failed rename", old, 0, EACCES},
  };
  BackgroundFile::SetFileSystem(faulty);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both values are set for each case, which also clears the fault of the case before.
    faulty->writeError = c.writeError;
    faulty->renameError = c.renameError;
    LogCapture log;
    std::optional<bool> saved;
    HelperFile::SaveTextAsync("new and longer", c.path, [&](bool ok) { saved = ok; });
    ASSERT_TRUE(StepUntil([&] { return saved.has_value(); }));
    EXPECT_FALSE(*saved);
    EXPECT_TRUE(log.Contains(ELogLevel::Error, c.path));
    EXPECT_EQ(Read(old), "old");
    // The one other entry is "a-file", so a leftover temporary file would raise the count to 2.
    EXPECT_EQ(OtherFiles("keep.txt"), 1) << "no temporary file is left beside the old one";

    // Without a callback, the failure is still logged.
    HelperFile::SaveBytesAsync({1, 2, 3}, c.path);
    // With no callback to wait on, the error count takes its place: the capture is new for this
    // case and the first save has already added an error.
    ASSERT_TRUE(StepUntil([&] { return log.Count(ELogLevel::Error) >= 2; }));
    EXPECT_EQ(Read(old), "old");
  }
}

TEST_F(HelperFileTest, AFailedReadIsLoggedAndReportedAndWorkTheClosedPoolRefusesIsReportedToo) {
  // A folder exists but cannot be read as a file, so this load fails in the reading, not because
  // the path is missing.
  std::filesystem::create_directory(PathOf("a-folder"));
  LogCapture log;
  std::optional<std::string> text;
  HelperFile::LoadTextAsync(PathOf("a-folder"), [&](const std::string& t) { text = t; });
  ASSERT_TRUE(StepUntil([&] { return text.has_value(); }));
  EXPECT_EQ(*text, "");
  EXPECT_TRUE(log.Contains(ELogLevel::Error, "a-folder"));

  WorkerPool closed(1);
  // Shut down before it is installed, so the save below meets a pool that takes no more work. Its
  // callback must still come, with false.
  closed.Shutdown();
  BackgroundFile::SetWorkerPool(&closed);
  std::optional<bool> saved;
  HelperFile::SaveTextAsync("late", PathOf("late.txt"), [&](bool ok) { saved = ok; });
  ASSERT_TRUE(StepUntil([&] { return saved.has_value(); }));
  EXPECT_FALSE(*saved);
  EXPECT_FALSE(std::filesystem::exists(PathOf("late.txt")));
  BackgroundFile::SetWorkerPool(nullptr);
}

// A process killed while it writes leaves the old file or the new one, never a mix of both.
TEST_F(HelperFileTest, AKillDuringAWriteLeavesTheOldFileOrTheNewOne) {
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
  GTEST_SKIP() << "the thread checker cannot start threads in a child forked from threads";
#endif
#endif
  const std::string path = PathOf("run.bin");
  // 4 << 20 is 4194304 bytes, large enough for a kill to land inside a write.
  const std::size_t SIZE = 4u << 20;
  Write(path, std::string(SIZE, 'a'));
  // The fixed seed repeats the same sequence of delays in each run.
  std::mt19937 random(7);
  int cutShort = 0;
  for (int round = 0; round < 6; ++round) {
    BackgroundFile::Pool().WaitIdle();  // no worker of ours holds a lock while the process forks
    int started[2];
    ASSERT_EQ(::pipe(started), 0);
    // Only the calling thread exists in the child after a fork, so the child sets up its own world
    // and pool below instead of relying on the parent's workers.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(started[0]);
      Log::SetMuted(true);
      World world;
      SceneManager::CreateScene("Main");
      WorkerPool pool(2);
      BackgroundFile::SetWorkerPool(&pool);
      BackgroundFile::SetFileSystem(std::make_shared<testing_support::SlowDisk>());  // a write takes a while
      // The loop has no exit: the child ends only by the parent's kill and so never returns into
      // the test runner.
      for (int i = 0;; ++i) {
        // Successive saves alternate between all 'a' and all 'b', which makes a mix of two writes
        // visible.
        HelperFile::SaveBytesAsync(HelperFile::Bytes(SIZE, static_cast<std::uint8_t>('a' + i % 2)), path);
        PlayerLoop::Step(0.016f);
        if (i == 0) {  // the writes are under way: the parent's clock starts now, however slow the start-up was
          const char go = 1;
          (void)!::write(started[1], &go, 1);
          ::close(started[1]);
        }
      }
    }
    ::close(started[1]);
    char go = 0;
    // The parent has closed its own write end, so if the child dies early this read returns 0
    // instead of blocking forever.
    ASSERT_EQ(::read(started[0], &go, 1), 1) << "round " << round << ": the writer never started";
    ::close(started[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(5, 60)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Confirms that the child was ended by a signal and had not left on its own earlier.
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string bytes = Read(path);
    ASSERT_EQ(bytes.size(), SIZE) << "round " << round;
    // Both letters are valid: the file starts as all 'a', and the kill may come before or after
    // any replacement.
    EXPECT_TRUE(bytes.find_first_not_of(bytes[0]) == std::string::npos && (bytes[0] == 'a' || bytes[0] == 'b'))
        << "round " << round << ": a mix of two writes";
    // A kill in the middle of a write leaves its temporary file behind, beside the whole file.
    for (const auto& e : std::filesystem::directory_iterator(_folder))
      if (OutputFile::IsTemporaryName(e.path().filename().string(), "run.bin")) {
        ++cutShort;
        // Removed so that the next round counts only its own leftover.
        std::filesystem::remove(e.path());
      }
  }
  // Without at least one interrupted write, the rounds above would have passed without testing
  // anything.
  EXPECT_GT(cutShort, 0) << "no kill landed in the middle of a write";
}
