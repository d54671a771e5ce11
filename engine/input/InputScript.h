#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector2.h"

namespace engine {

// A coordinate of a scripted touch: pixels from the bottom-left corner, or a fraction of the
// screen's width (x) or height (y) when written as a percentage.
struct ScriptCoordinate {
  float value = 0.0f;
  bool percent = false;
  float Resolve(float screenSize) const { return percent ? value / 100.0f * screenSize : value; }
};

struct ScriptPoint {
  ScriptCoordinate x;
  ScriptCoordinate y;
  Vector2 Resolve(int screenWidth, int screenHeight) const {
    return {x.Resolve(static_cast<float>(screenWidth)), y.Resolve(static_cast<float>(screenHeight))};
  }
};

enum class EScriptAction { Down, Move, Up, Cancel, Tap, Drag };

struct InputScriptStep {
  double time = 0.0;  // seconds from the start of the script
  EScriptAction action = EScriptAction::Down;
  int finger = 0;
  bool hasPoint = true;  // up and cancel may leave the point out: the finger's last one
  ScriptPoint from;
  ScriptPoint to;         // drag only
  double duration = 0.0;  // drag only
};

// A scripted input file of timed touches, for tests, demos and the automatic player. One step per
// line; '#' starts a comment; blank lines are skipped:
//
//   <seconds> down   <finger> <x> <y>
//   <seconds> move   <finger> <x> <y>
//   <seconds> up     <finger> [<x> <y>]
//   <seconds> cancel <finger> [<x> <y>]
//   <seconds> tap    <finger> <x> <y>                       down, and up one frame later
//   <seconds> drag   <finger> <x0> <y0> <x1> <y1> <secs>    down, a move every frame, up at the end
//
// Coordinates are pixels from the bottom-left corner or percentages of the screen ("50%"). Steps
// run in time order (steps of equal time in file order); time counts from when the script starts
// playing, on the player loop's clock.
class InputScript {
 public:
  // The script in `text`; on a malformed line nothing is returned and the line is logged as an error.
  static std::optional<InputScript> Parse(std::string_view text, std::string_view sourceName = "input script");
  static std::optional<InputScript> Load(const std::filesystem::path& path);

  // Adds one step in time order: constant time when it is the latest, linear otherwise (a whole
  // file is parsed in n log n, however its lines are ordered).
  void Add(const InputScriptStep& step);
  const std::vector<InputScriptStep>& Steps() const { return _steps; }
  // The time of the last step's end.
  double Duration() const;

 private:
  std::vector<InputScriptStep> _steps;
};

}  // namespace engine
