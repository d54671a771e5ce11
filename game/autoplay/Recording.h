#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputScript.h"
#include "engine/input/PointerEvent.h"

namespace game {

// A recorded run: what it started from and its timed touches. On disk it is a scripted input file
// (engine/input InputScript) whose header lines are comments the script parser skips, so that a
// recording also plays with `highnoon --input`:
//
//   # highnoon recording
//   #@ version 0.3.0
//   #@ seed 1234
//   #@ scene Main
//   #@ frames 5400            the run's length in frames
//   #@ hash 9f0c...           the state hash of the run's last frame
//   0.0250000000 down 0 270.000 300.000
//   ...
//
// Unknown header keys are kept and ignored, so later versions may add some.
struct Recording {
  std::string version;
  int seed = 0;
  std::string scene = "Main";
  int frames = 0;
  std::string hash;  // 16 hex digits; empty when the run was not finished
  engine::InputScript script;

  // The file's text; steps at full precision so that a replay lands on the same frames.
  std::string ToText() const;
  // Writes the file whole or not at all (OutputFile); false with `error` set when it could not.
  bool Save(const std::filesystem::path& path, std::string& error) const;
  // The recording in `text`; nothing with `error` set when the header lacks the version or the seed,
  // a header value is malformed or a step line is.
  static std::optional<Recording> Parse(std::string_view text, std::string& error);
  static std::optional<Recording> Load(const std::filesystem::path& path, std::string& error);
  // An empty string when this build may replay the recording; otherwise why not.
  std::string CheckVersion(const std::string& buildVersion) const;
};

// Collects the touches of a live run as they are queued, on the clock a replay's script uses: a
// touch queued during frame k is applied by the input of frame k+1, so it is stamped half a frame
// before that frame's time, which a replay stepping whole frames reaches exactly then.
class TouchRecorder {
 public:
  // `startTime`: the loop's real time when the replay's script would start (before the first frame).
  explicit TouchRecorder(double startTime, double frameTime) : _start(startTime), _frame(frameTime) {}
  void Queued(const engine::PointerEvent& event, double now);
  const engine::InputScript& Script() const { return _script; }
  engine::InputScript TakeScript() { return std::move(_script); }

 private:
  double _start;
  double _frame;
  engine::InputScript _script;
};

}  // namespace game
