#include "framework/general/BackgroundFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/OutputFile.h"
#include "engine/platform/PosixFileSystem.h"
#include "engine/workers/WorkerPool.h"
#include "framework/singleton/MainThreadDispatcher.h"

namespace framework {

namespace {

struct Pending {
  std::string path;
  bool write = false;
  BackgroundFile::Done done;
};

// One world's background file work: the callbacks waiting for their outcome (main thread only),
// and the count of operations the workers still hold (any thread).
struct FileState {
  std::shared_ptr<engine::IFileSystem> fileSystem;
  engine::WorkerPool* pool = nullptr;
  std::unordered_map<std::uint64_t, Pending> pending;
  std::uint64_t next = 0;
  // Shared rather than held by value because the workers' closures keep it too, and may still
  // lower it when the FileState is gone.
  std::shared_ptr<std::atomic<std::size_t>> running = std::make_shared<std::atomic<std::size_t>>(0);
};
FileState& S() { return engine::World::Current().Get<FileState>(); }

void Deliver(std::uint64_t id, BackgroundFile::Result&& result) {
  FileState& s = S();
  auto it = s.pending.find(id);
  if (it == s.pending.end()) return;
  // The entry leaves the table before the callback runs, so the callback can start further
  // operations without upsetting the iterator and is itself no longer counted as pending.
  Pending op = std::move(it->second);
  s.pending.erase(it);
  if (!result)
    engine::Log::Error("{} of {} failed: {}", op.write ? "background write" : "background read", op.path,
                       BackgroundFile::Describe(result));
  if (op.done) op.done(std::move(result));
}

}  // namespace

void BackgroundFile::Read(const std::string& path, Done done) { Start(path, false, nullptr, std::move(done)); }

void BackgroundFile::Write(const std::string& path, std::string bytes, Done done) {
  Start(
      path, true,
      [b = std::move(bytes)](std::string& out) mutable {
        // Moves the stored bytes out, so this producer is good for one call, which is all Start
        // makes.
        out = std::move(b);
        return true;
      },
      std::move(done));
}

void BackgroundFile::Write(const std::string& path, Producer produce, Done done) {
  Start(path, true, std::move(produce), std::move(done));
}

void BackgroundFile::Start(const std::string& path, bool write, Producer produce, Done done) {
  MainThreadDispatcher::Init();  // made on the main thread before any worker hands work to it
  FileState& s = S();
  std::shared_ptr<MainThreadDispatcher::Queues> queues = MainThreadDispatcher::CurrentQueues();
  std::shared_ptr<engine::IFileSystem> fs = FileSystem();
  // A write nobody waits for is not in the table: its success hands nothing back, its failure
  // comes back with the path, to be logged.
  const bool waited = !write || static_cast<bool>(done);
  const std::uint64_t id = waited ? ++s.next : 0;
  if (waited) s.pending.emplace(id, Pending{path, write, std::move(done)});
  // A file of the player's data folder is written only into a folder of the player's own.
  const engine::EOutputKind kind = write ? engine::OutputFile::KindFor(path) : engine::EOutputKind::File;
  std::shared_ptr<std::atomic<std::size_t>> running = s.running;
  ++*running;

  auto handBack = [queues, running, id, path, write](Result&& result) {
    if (id != 0 || !result)
      queues->ExecuteInUpdate([id, path, write, r = std::move(result)]() mutable {
        if (id != 0) {
          Deliver(id, std::move(r));
        } else {
          engine::Log::Error("{} of {} failed: {}", write ? "background write" : "background read", path, Describe(r));
        }
      });
    --*running;
  };
  auto work = [path, write, kind, produce = std::move(produce), fs, handBack]() mutable {
    Result result;
    if (!write) {
      result.error = fs->ReadFile(path, MAX_READ_BYTES, result.bytes);
      if (result.error) result.step = "read";
    } else {
      std::string bytes;
      if (!produce(bytes)) {
        result.error = EINVAL;
        result.step = "make the bytes";
      } else if (engine::OutputFile::Result written = engine::OutputFile::Write(*fs, path, bytes, kind); !written) {
        result.error = written.error;
        result.step = *written.refused ? written.refused : written.step;
      }
    }
    produce = nullptr;
    handBack(std::move(result));
  };
  auto cancelled = [handBack]() mutable {
    Result result;
    result.error = ECANCELED;
    result.step = "start";
    handBack(std::move(result));
  };
  Pool().Submit(std::move(work), std::move(cancelled));
}

void BackgroundFile::SetFileSystem(std::shared_ptr<engine::IFileSystem> fileSystem) {
  S().fileSystem = std::move(fileSystem);
}

void BackgroundFile::SetWorkerPool(engine::WorkerPool* pool) { S().pool = pool; }

engine::WorkerPool& BackgroundFile::Pool() {
  FileState& s = S();
  return s.pool ? *s.pool : engine::WorkerPool::Shared();
}

std::shared_ptr<engine::IFileSystem> BackgroundFile::FileSystem() {
  FileState& s = S();
  return s.fileSystem ? s.fileSystem : engine::PosixFileSystem::Shared();
}

std::size_t BackgroundFile::PendingCount() { return S().pending.size(); }

std::size_t BackgroundFile::RunningCount() { return S().running->load(); }

bool BackgroundFile::Exists(const std::string& path) { return !path.empty() && FileSystem()->Exists(path); }

std::string BackgroundFile::Describe(const Result& result) {
  if (!result) return std::string(result.step) + ": " + std::strerror(result.error);
  return "done";
}

}  // namespace framework
