#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class IFileSystem;
class WorkerPool;
}  // namespace engine

namespace framework {

// Whole-file reads and writes on the worker pool, with the outcome handed to the main thread of
// the world that asked, through its dispatcher. The worker touches only the path, the bytes and the
// outcome: the callback stays in a table of the asking world, on the main thread, and the worker
// hands back only the operation's number and its outcome. Writes are atomic (a temporary file,
// then a rename): whatever happens mid-write, the file holds the old bytes or the new ones.
//
// Main thread only, except the work itself, which runs on the pool.
class BackgroundFile {
 public:
  // Files larger than this are not read (EFBIG).
  static constexpr std::size_t MAX_READ_BYTES = std::size_t{512} << 20;

  struct Result {
    int error = 0;          // 0: done; else an errno value
    const char* step = "";  // the step that failed
    std::string bytes;      // what a read found

    explicit operator bool() const { return error == 0; }
  };
  using Done = std::function<void(Result&&)>;
  // Makes a write's bytes on the worker; false when it cannot.
  using Producer = std::function<bool(std::string& bytes)>;

  // Reads the whole file at `path`; `done` runs on the main thread in a later frame.
  static void Read(const std::string& path, Done done);
  // Writes `bytes` to `path`. `done` (may be empty) runs on the main thread in a later frame. A
  // failure is logged there, also without `done`; a success without `done` hands nothing back. The
  // folder must exist.
  static void Write(const std::string& path, std::string bytes, Done done);
  // As Write, with the bytes made on the worker by `produce` (say, an image encoding of pixels
  // taken on the main thread). A producer that answers false fails the write before any file work.
  static void Write(const std::string& path, Producer produce, Done done);

  // The current world's file operations and pool; none puts the real file system or the shared
  // pool back. For tests and benchmarks.
  static void SetFileSystem(std::shared_ptr<engine::IFileSystem> fileSystem);
  static void SetWorkerPool(engine::WorkerPool* pool);
  static engine::WorkerPool& Pool();
  static std::shared_ptr<engine::IFileSystem> FileSystem();
  // Operations of the current world with a callback that has not yet run.
  static std::size_t PendingCount();
  // Operations of the current world the workers still hold (any thread).
  static std::size_t RunningCount();

  static bool Exists(const std::string& path);
  // What an errno value means, for the log.
  static std::string Describe(const Result& result);

 private:
  struct Op;
  static void Start(const std::string& path, bool write, Producer produce, Done done);
};

}  // namespace framework
