/*
 * Gives file tests that run on worker threads a disk that fails on demand and a fixture with its
 * own temporary folder. The fixture creates the folder, then a scene, then the dispatcher, and
 * deletes the folder at the end. A test starts a save or load and then calls StepUntil, because
 * callbacks handed to the main thread arrive only while frames are stepped. The faulty file system
 * forwards each call to the real one unless a fault is set.
 */
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/OutputFile.h"
#include "engine/platform/PosixFileSystem.h"
#include "framework/general/BackgroundFile.h"
#include "framework/singleton/MainThreadDispatcher.h"

namespace background_test {

// The real file operations, safe to call from workers, with faults to order: every write answers
// `writeError` (ENOSPC: a full disk), or the rename answers `renameError`.
class FaultyFileSystem final : public engine::IFileSystem {
 public:
  // Atomic because a test sets the fault on its own thread while workers read it. Zero means no
  // fault, and a set value stays in force until it is changed.
  std::atomic<int> writeError{0};
  std::atomic<int> renameError{0};

  int ReadFile(const std::filesystem::path& f, std::size_t max, std::string& bytes) override {
    return _real.ReadFile(f, max, bytes);
  }
  bool Exists(const std::filesystem::path& p) override { return _real.Exists(p); }
  int CreateDirectories(const std::filesystem::path& f) override { return _real.CreateDirectories(f); }
  int StatFolder(const std::filesystem::path& f, unsigned& o, unsigned& m) override {
    return _real.StatFolder(f, o, m);
  }
  int LockFolder(const std::filesystem::path& f, int& fd) override { return _real.LockFolder(f, fd); }
  int ListFolder(const std::filesystem::path& f, std::vector<std::string>& n) override {
    return _real.ListFolder(f, n);
  }
  int CreateNew(const std::filesystem::path& f, unsigned mode, int& fd) override {
    return _real.CreateNew(f, mode, fd);
  }
  int OpenDevice(const std::filesystem::path& f, int& fd) override { return _real.OpenDevice(f, fd); }
  int Write(int fd, const char* data, std::size_t size, std::size_t& written) override {
    // Returns before any byte reaches the descriptor and leaves `written` untouched, so a caller
    // must look at the error first.
    if (int err = writeError.load()) return err;
    return _real.Write(fd, data, size, written);
  }
  int Sync(int fd) override { return _real.Sync(fd); }
  int Close(int fd) override { return _real.Close(fd); }
  int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    // The real rename is not attempted, so the target keeps its content and the source file is
    // still there for the caller to clean up.
    if (int err = renameError.load()) return err;
    return _real.Rename(from, to);
  }
  int SyncDirectory(const std::filesystem::path& f) override { return _real.SyncDirectory(f); }
  int Remove(const std::filesystem::path& f) override { return _real.Remove(f); }

 private:
  engine::PosixFileSystem _real;
};

// A world with a scene and its dispatcher, and a fresh folder for its files.
class BackgroundFileTest : public ::testing::Test {
 protected:
  BackgroundFileTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hn-files-XXXXXX").string();
    // mkdtemp overwrites the trailing XXXXXX in place, hence the mutable string. A constructor
    // cannot use the ASSERT macros, so a failure ends the process.
    if (!::mkdtemp(pattern.data())) std::abort();
    _folder = pattern;
    engine::SceneManager::CreateScene("Main");
    framework::MainThreadDispatcher::Init();
  }
  ~BackgroundFileTest() override {
    // With an error code, a failed cleanup does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
  }

  std::string PathOf(const std::string& name) const { return (_folder / name).string(); }
  static std::string Read(const std::string& path) {
    // A missing file reads as an empty string, so compare with known content where absence
    // matters.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void Write(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the method returns.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Files of the folder other than `keep`: what a failed write might have left.
  int OtherFiles(const std::string& keep) const {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(_folder)) n += e.path().filename() != keep ? 1 : 0;
    return n;
  }
  // Steps frames until `done` holds (or ten seconds of waiting for the workers have passed).
  static bool StepUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 10000; ++i) {
      // Tested before stepping, so a condition that already holds costs no frame. The test after
      // the loop covers the last step.
      if (done()) return true;
      engine::PlayerLoop::Step(0.016f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  engine::World _world;
  std::filesystem::path _folder;
};

}  // namespace background_test
