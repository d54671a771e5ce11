/*
 * Formats log lines, hands a copy to each open capture and decides whether the line also goes to
 * standard error. One mutex guards both the list of captures and the lines inside them, so
 * writing, reading and clearing take turns across threads. A capture joins the list in its
 * constructor and leaves it in its destructor; the list holds plain pointers and owns nothing.
 */
#include "engine/core/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {
bool g_verbose = false;
bool g_muted = false;
const char* Prefix(ELogLevel level) {
  switch (level) {
    case ELogLevel::Info:
      return "info";
    case ELogLevel::Warning:
      return "warning";
    case ELogLevel::Error:
      return "error";
  }
  return "?";
}

// The lock and the list of captures are never destroyed: a capture held by another static object
// may end after this file's statics would have, and a line may be logged at any point of exit.
std::mutex& Mutex() {
  static auto* m = new std::mutex;
  return *m;
}

std::vector<LogCapture*>& Captures() {
  static auto* c = new std::vector<LogCapture*>;
  return *c;
}
}  // namespace

void Log::SetVerbose(bool verbose) { g_verbose = verbose; }
void Log::SetMuted(bool muted) { g_muted = muted; }

void Log::Write(ELogLevel level, std::string_view text) {
  std::lock_guard<std::mutex> lock(Mutex());
  bool echo = false;
  for (LogCapture* c : Captures()) {
    c->_lines.push_back({level, std::string(text)});
    echo = echo || c->_echo;
  }
  bool print = !g_muted && (level != ELogLevel::Info || g_verbose);
  // With a capture open, the mute and verbose settings no longer count: one echoing capture prints
  // even a muted info line, and without one even an error stays off standard error.
  if (!Captures().empty()) print = echo;
  // The precision bounds the read, since a string_view need not end in a null.
  if (print) std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}

void Log::WriteFormatted(ELogLevel level, fmt::string_view format, fmt::format_args args) {
  Write(level, fmt::vformat(format, args));
}

LogCapture::LogCapture(bool echo) : _echo(echo) {
  std::lock_guard<std::mutex> lock(Mutex());
  Captures().push_back(this);
}

LogCapture::~LogCapture() {
  std::lock_guard<std::mutex> lock(Mutex());
  auto& c = Captures();
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard<std::mutex> lock(Mutex());
  return _lines;
}

std::vector<std::string> LogCapture::Lines(ELogLevel level) const {
  std::lock_guard<std::mutex> lock(Mutex());
  std::vector<std::string> out;
  for (const auto& l : _lines)
    if (l.level == level) out.push_back(l.text);
  return out;
}

bool LogCapture::Empty() const {
  std::lock_guard<std::mutex> lock(Mutex());
  return _lines.empty();
}

int LogCapture::Count(ELogLevel level) const {
  std::lock_guard<std::mutex> lock(Mutex());
  return static_cast<int>(
      std::count_if(_lines.begin(), _lines.end(), [&](const LogLine& l) { return l.level == level; }));
}

// Must not lock here: Lines(level) takes the mutex, which is not recursive, and returns copies to
// search.
bool LogCapture::Contains(ELogLevel level, std::string_view part) const {
  for (const auto& l : Lines(level))
    if (l.find(part) != std::string::npos) return true;
  return false;
}

void LogCapture::Clear() {
  std::lock_guard<std::mutex> lock(Mutex());
  _lines.clear();
}

}  // namespace engine
