#include "engine/share/DesktopShareSheet.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {

namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

DesktopShareSheet::DesktopShareSheet(std::string opener, Print print)
    : _opener(std::move(opener)), _print(std::move(print)) {
  if (!_print)
    _print = [](const std::string& line) {
      std::fprintf(stdout, "%s\n", line.c_str());
      std::fflush(stdout);
    };
}

std::string DesktopShareSheet::FindOpener() const {
  if (_opener.empty()) return {};
  if (_opener.find('/') != std::string::npos) return IsExecutableFile(_opener) ? _opener : std::string();
  const char* path = std::getenv("PATH");
  std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (!folders.empty()) {
    std::size_t colon = folders.find(':');
    std::string_view folder = folders.substr(0, colon);
    folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
    if (folder.empty()) continue;  // an empty entry would mean the working folder: never searched
    std::string candidate = std::string(folder) + "/" + _opener;
    if (IsExecutableFile(candidate)) return candidate;
  }
  return {};
}

bool DesktopShareSheet::Launch(const std::string& program, const std::string& file) const {
  // The path is one argument of its own: no shell ever sees it, whatever characters it holds.
  std::string argument0 = program, argument1 = file;
  std::vector<char*> argv{argument0.data(), argument1.data(), nullptr};
  pid_t pid = 0;
  int err = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (err != 0) {
    Log::Error("share: {} could not be started: {}", program, std::strerror(err));
    return false;
  }
  // The opener may take its time (some wait for the application they start): its end is awaited
  // on a thread of its own, which only reaps it and logs a failure.
  std::thread([pid, program] {
    int status = 0;
    pid_t r;
    do {
      r = ::waitpid(pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    if (r == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
      Log::Error("share: {} ended with status {}", program, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }).detach();
  return true;
}

bool DesktopShareSheet::Open(const ShareRequest& request) {
  for (const ShareFile& f : request.files) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(f.path, ec)) {
      Log::Error("share: no file at {}", f.path);
      return false;
    }
  }
  Log::Info("share \"{}\": {} ({} file(s))", request.title, request.subject, request.files.size());
  const std::string opener = FindOpener();
  bool ok = true;
  for (const ShareFile& f : request.files) {
    // The whole path: a relative name starting with a dash would read as an option of the opener.
    std::error_code ec;
    const std::string path = std::filesystem::absolute(f.path, ec).string();
    if (ec) {
      Log::Error("share: cannot tell where {} is: {}", f.path, ec.message());
      ok = false;
    } else if (opener.empty()) {
      _print("Shared picture saved at " + path);
    } else {
      ok = Launch(opener, path) && ok;
    }
  }
  return ok;
}

}  // namespace engine
