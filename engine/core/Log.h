#pragma once
#include <fmt/core.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ELogLevel { Info, Warning, Error };

struct LogLine {
  ELogLevel level;
  std::string text;
};

// The engine's one log. Any thread may write; lines go to standard error (info lines only when
// verbose) and to every open capture.
class Log {
 public:
  static void Write(ELogLevel level, std::string_view text);
  static void Info(std::string_view text) { Write(ELogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(ELogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(ELogLevel::Error, text); }

  // Formatted lines: the format is checked where it is written, the text is made in Log.cpp.
  template <typename... A>
  static void Info(fmt::format_string<A...> f, A&&... a) {
    WriteFormatted(ELogLevel::Info, f, fmt::make_format_args(a...));
  }
  template <typename... A>
  static void Warning(fmt::format_string<A...> f, A&&... a) {
    WriteFormatted(ELogLevel::Warning, f, fmt::make_format_args(a...));
  }
  template <typename... A>
  static void Error(fmt::format_string<A...> f, A&&... a) {
    WriteFormatted(ELogLevel::Error, f, fmt::make_format_args(a...));
  }

  // Info lines reach standard error only when verbose; warnings and errors always do, unless muted.
  static void SetVerbose(bool verbose);
  static void SetMuted(bool muted);

 private:
  static void WriteFormatted(ELogLevel level, fmt::string_view format, fmt::format_args args);
};

// Records every line written while it lives. Tests open one to check what was logged.
class LogCapture {
 public:
  explicit LogCapture(bool echo = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  bool Empty() const;
  std::vector<std::string> Lines(ELogLevel level) const;
  int Count(ELogLevel level) const;
  // True when some line of the level contains `part`.
  bool Contains(ELogLevel level, std::string_view part) const;
  void Clear();
  bool Echo() const { return _echo; }

 private:
  friend class Log;
  bool _echo;
  std::vector<LogLine> _lines;
};

}  // namespace engine
