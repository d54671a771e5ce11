/*
 * Reads timed pointer actions from text into a list of steps sorted by time. Load reads a file and
 * hands its text to Parse, which cuts it into lines, strips comments, splits the words and lets
 * ParseLine fill one step per line. The first bad line is logged with its number and rejects the
 * whole script, so a caller does not get a partial one. Add builds or extends a script in code and
 * keeps the same order as Parse: by time, then by arrival.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {

namespace {

// The words are views into the line, so they are valid only while the text behind it lives.
// Counting '\r' as a space lets files with Windows line ends parse alike.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

bool ParseNumber(std::string_view word, double& out) {
  if (word.empty()) return false;
  const char* end = word.data() + word.size();
  auto result = std::from_chars(word.data(), end, out);
  // The whole word must be used up, so "1.5" passes and "1.5s" fails even though it starts with a
  // number.
  return result.ec == std::errc() && result.ptr == end;
}

// An empty word needs no test of its own, as from_chars reports an error when it finds no digits.
bool ParseFinger(std::string_view word, int& out) {
  const char* end = word.data() + word.size();
  auto result = std::from_chars(word.data(), end, out);
  return result.ec == std::errc() && result.ptr == end && out >= 0;
}

bool ParseCoordinate(std::string_view word, ScriptCoordinate& out) {
  // The percent sign is only recorded: "50%" gives the value 50 with percent set, not 0.5.
  out.percent = !word.empty() && word.back() == '%';
  if (out.percent) word.remove_suffix(1);
  double v = 0.0;
  if (!ParseNumber(word, v)) return false;
  out.value = static_cast<float>(v);
  return true;
}

// A failure can leave out partly written, so the step must be dropped, as Parse does.
bool ParsePoint(std::string_view x, std::string_view y, ScriptPoint& out) {
  return ParseCoordinate(x, out.x) && ParseCoordinate(y, out.y);
}

struct ActionName {
  std::string_view name;
  EScriptAction action;
};
constexpr ActionName ACTIONS[] = {{"down", EScriptAction::Down}, {"move", EScriptAction::Move},
                                  {"up", EScriptAction::Up},     {"cancel", EScriptAction::Cancel},
                                  {"tap", EScriptAction::Tap},   {"drag", EScriptAction::Drag}};

// Parses one non-empty line; the error text on failure.
std::string ParseLine(const std::vector<std::string_view>& w, InputScriptStep& step) {
  // Guards the reads of w[0] to w[2] below; each action then checks its own exact word count.
  if (w.size() < 3) return "expected <seconds> <action> <finger> ...";
  if (!ParseNumber(w[0], step.time) || step.time < 0.0) return "the time is not a number of seconds";
  auto it = std::find_if(std::begin(ACTIONS), std::end(ACTIONS), [&](const ActionName& a) { return a.name == w[1]; });
  if (it == std::end(ACTIONS)) return "unknown action \"" + std::string(w[1]) + "\"";
  step.action = it->action;
  if (!ParseFinger(w[2], step.finger)) return "the finger is not a number of 0 or more";
  switch (step.action) {
    case EScriptAction::Down:
    case EScriptAction::Move:
    case EScriptAction::Tap:
      if (w.size() != 5 || !ParsePoint(w[3], w[4], step.from)) return "expected <x> <y> after the finger";
      break;
    case EScriptAction::Up:
    case EScriptAction::Cancel:
      // Tells a step that ends at a given point from one without a point, whose from stays as it
      // was.
      step.hasPoint = w.size() == 5;
      if (w.size() != 3 && !(w.size() == 5 && ParsePoint(w[3], w[4], step.from)))
        return "expected nothing or <x> <y> after the finger";
      break;
    case EScriptAction::Drag:
      // The count is tested first, so the later words are read only when they exist. A valid line
      // is "0.5 drag 0 10% 10% 90% 90% 0.3", which has eight words.
      if (w.size() != 8 || !ParsePoint(w[3], w[4], step.from) || !ParsePoint(w[5], w[6], step.to) ||
          !ParseNumber(w[7], step.duration) || step.duration < 0.0)
        return "expected <x0> <y0> <x1> <y1> <seconds> after the finger";
      break;
  }
  // An empty string means success.
  return {};
}

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string_view sourceName) {
  InputScript script;
  int lineNumber = 0;
  while (!text.empty()) {
    // Counted before blank and comment lines are skipped, so the number in an error matches the
    // line in the file.
    ++lineNumber;
    std::size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    // A last line without a line end leaves text empty, which ends the loop.
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    // Cut before splitting, so a comment may follow a step on the same line.
    if (std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    auto words = Words(line);
    if (words.empty()) continue;
    InputScriptStep step;
    if (std::string error = ParseLine(words, step); !error.empty()) {
      Log::Error("{}:{}: {}", sourceName, lineNumber, error);
      return std::nullopt;
    }
    script._steps.push_back(step);
  }
  // One sort for the whole file, whatever order its lines come in; equal times keep file order.
  std::stable_sort(script._steps.begin(), script._steps.end(),
                   [](const InputScriptStep& a, const InputScriptStep& b) { return a.time < b.time; });
  return script;
}

std::optional<InputScript> InputScript::Load(const std::filesystem::path& path) {
  std::error_code ec;
  // Tested first because on some platforms a folder opens as a stream and fails only on reading.
  // With ec given, a missing path does not throw and is reported by the open below.
  if (std::filesystem::is_directory(path, ec)) {
    Log::Error("input script {} is a folder, not a file", path.string());
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("input script {} cannot be opened", path.string());
    return std::nullopt;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  // An empty file sets the fail bit on buffer, not on in, so it is no error and parses to a script
  // without steps.
  if (in.bad()) {
    Log::Error("input script {} cannot be read", path.string());
    return std::nullopt;
  }
  return Parse(buffer.str(), path.string());
}

void InputScript::Add(const InputScriptStep& step) {
  // Kept in time order; a step joins after the steps of the same time (at once when it is the latest).
  if (_steps.empty() || _steps.back().time <= step.time) {
    _steps.push_back(step);
    return;
  }
  // Finds the first step that is strictly later, so equal times keep the order they were added in:
  // adding 2 to 1, 2, 2, 3 puts it just before the 3.
  auto at = std::upper_bound(_steps.begin(), _steps.end(), step.time,
                             [](double t, const InputScriptStep& s) { return t < s.time; });
  _steps.insert(at, step);
}

double InputScript::Duration() const {
  double end = 0.0;
  // The last step need not end last: a drag at 4 lasting 2 seconds outlives a tap at 5, giving 6.
  // A script without steps gives 0.
  for (const auto& s : _steps) end = std::max(end, s.time + (s.action == EScriptAction::Drag ? s.duration : 0.0));
  return end;
}

}  // namespace engine
