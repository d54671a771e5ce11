/*
 * Writes a run as text, reads it back, and collects the touches of a live run as script steps.
 * ToText puts the header lines first and then one line per step, and Save hands that text to
 * OutputFile. Load reads a file and passes its text to Parse, which goes over it twice: here for
 * the header, then in InputScript for the steps. Failures come back as false or an empty optional
 * with a message in the caller's string; Parse puts the line number into it where a header value
 * is bad, and Load adds the path.
 */
#include "game/autoplay/Recording.h"

#include <fmt/format.h>

#include <charconv>
#include <fstream>
#include <sstream>

#include "engine/platform/OutputFile.h"

namespace game {

namespace {

constexpr std::string_view MAGIC = "# highnoon recording";
constexpr std::string_view HEADER = "#@ ";

// The carriage return is dropped at the back, so files with Windows line endings read like the
// others.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The number must fill the whole text: "12" passes, "12x" stops short of the end, and an empty
// text or a value beyond int fails. A leading minus is read, so a caller that wants no negatives
// tests for them itself.
bool ParseWhole(std::string_view text, int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && ptr == end;
}

const char* ActionName(engine::EScriptAction a) {
  switch (a) {
    case engine::EScriptAction::Down:
      return "down";
    case engine::EScriptAction::Move:
      return "move";
    case engine::EScriptAction::Up:
      return "up";
    case engine::EScriptAction::Cancel:
      return "cancel";
    case engine::EScriptAction::Tap:
      return "tap";
    case engine::EScriptAction::Drag:
      return "drag";
  }
  // Reached only by a value outside the enum, since each case above returns.
  return "cancel";
}

// Nine significant digits bring a 32-bit float back unchanged, and the g format drops trailing
// zeros: 12.5 percent is written as 12.5%.
std::string Coordinate(const engine::ScriptCoordinate& c) {
  return c.percent ? fmt::format("{:.9g}%", c.value) : fmt::format("{:.9g}", c.value);
}

}  // namespace

std::string Recording::ToText() const {
  std::string out;
  out += MAGIC;
  out += '\n';
  out += fmt::format("#@ version {}\n#@ seed {}\n#@ scene {}\n#@ frames {}\n", version, seed, scene, frames);
  // Left out when empty, because Parse refuses a hash line that does not hold 16 digits.
  if (!hash.empty()) out += fmt::format("#@ hash {}\n", hash);
  for (const engine::InputScriptStep& s : script.Steps()) {
    out += fmt::format("{:.10f} {} {}", s.time, ActionName(s.action), s.finger);
    if (s.hasPoint) out += fmt::format(" {} {}", Coordinate(s.from.x), Coordinate(s.from.y));
    if (s.action == engine::EScriptAction::Drag)
      out += fmt::format(" {} {} {:.10f}", Coordinate(s.to.x), Coordinate(s.to.y), s.duration);
    out += '\n';
  }
  return out;
}

bool Recording::Save(const std::filesystem::path& path, std::string& error) const {
  engine::OutputFile::Result written = engine::OutputFile::Write(path, ToText(), engine::EOutputKind::UserFile);
  if (!written) error = fmt::format("cannot write the recording {} ({})", path.string(), written.Describe());
  return static_cast<bool>(written);
}

std::optional<Recording> Recording::Parse(std::string_view text, std::string& error) {
  Recording r;
  bool hasVersion = false, hasSeed = false;
  std::size_t lineNo = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trim(text.substr(at, end - at));
    // On a last line without a line break this lands beyond the text's size, which ends the loop.
    at = end + 1;
    ++lineNo;
    if (!line.starts_with(HEADER)) continue;
    std::string_view rest = Trim(line.substr(HEADER.size()));
    // For "#@ seed 1234" the key is "seed" and the value "1234". The value runs to the end of the
    // line and may hold spaces; a key alone gets an empty value.
    const std::size_t space = rest.find(' ');
    const std::string_view key = rest.substr(0, space);
    const std::string_view value = space == std::string_view::npos ? std::string_view{} : Trim(rest.substr(space));
    auto bad = [&](std::string_view what) {
      error = fmt::format("line {}: {} \"{}\"", lineNo, what, value);
      return std::nullopt;
    };
    // A repeated key overwrites the earlier value. A key not named here passes without an error
    // and is not stored, so ToText does not write it again.
    if (key == "version") {
      if (value.empty()) return bad("the version is empty");
      r.version = value;
      hasVersion = true;
    } else if (key == "seed") {
      if (!ParseWhole(value, r.seed)) return bad("the seed is not a 32-bit integer:");
      hasSeed = true;
    } else if (key == "scene") {
      if (value.empty()) return bad("the scene is empty");
      r.scene = value;
    } else if (key == "frames") {
      if (!ParseWhole(value, r.frames) || r.frames < 0) return bad("the frame count is not a whole number:");
    } else if (key == "hash") {
      // Only lower-case digits pass, the form StateDump::HashText writes.
      if (value.size() != 16 || value.find_first_not_of("0123456789abcdef") != std::string_view::npos)
        return bad("the hash is not 16 hex digits:");
      r.hash = value;
    }
  }
  // Tested after the loop, so the header lines may come in any order.
  if (!hasVersion || !hasSeed) {
    error = hasVersion ? "the recording has no seed (#@ seed)" : "the recording has no build version (#@ version)";
    return std::nullopt;
  }
  auto script = engine::InputScript::Parse(text, "recording");
  if (!script) {
    error = "a touch line of the recording is malformed (see the log)";
    return std::nullopt;
  }
  r.script = std::move(*script);
  return r;
}

std::optional<Recording> Recording::Load(const std::filesystem::path& path, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = fmt::format("{} is not a file", path.string());
    return std::nullopt;
  }
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  // The stream has failed here when the file could not be opened. An empty file gets past this
  // test, and Parse then refuses it for having no version.
  if (!file) {
    error = fmt::format("cannot read {}", path.string());
    return std::nullopt;
  }
  auto r = Parse(text.str(), error);
  if (!r) error = fmt::format("{}: {}", path.string(), error);
  return r;
}

// The versions are compared as plain text, so any difference at all counts as another build.
std::string Recording::CheckVersion(const std::string& buildVersion) const {
  if (version == buildVersion) return {};
  return fmt::format(
      "the recording was made by build {} and this is build {}: a replay reproduces a run only on the same build",
      version, buildVersion);
}

void TouchRecorder::Queued(const engine::PointerEvent& event, double now) {
  engine::InputScriptStep step;
  // With a frame of 1/60 s, a touch queued 0.016667 s after the start is stamped 0.016667 +
  // 0.008333 = 0.025, midway between two frames, where small rounding errors cannot push it into a
  // neighbouring one.
  step.time = (now - _start) + _frame * 0.5;
  step.finger = static_cast<int>(event.id);
  step.from.x.value = event.position.x;
  step.from.y.value = event.position.y;
  switch (event.action) {
    case engine::EPointerAction::Down:
      step.action = engine::EScriptAction::Down;
      break;
    case engine::EPointerAction::Move:
      step.action = engine::EScriptAction::Move;
      break;
    case engine::EPointerAction::Up:
      step.action = engine::EScriptAction::Up;
      break;
    case engine::EPointerAction::Cancel:
      step.action = engine::EScriptAction::Cancel;
      break;
  }
  _script.Add(step);
}

}  // namespace game
