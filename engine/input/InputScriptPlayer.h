#pragma once
#include <unordered_map>
#include <vector>

#include "engine/input/InputScript.h"
#include "engine/input/PointerEvent.h"

namespace engine {

// Plays an InputScript: turns its steps into pointer events as the clock passes their times.
class InputScriptPlayer {
 public:
  InputScriptPlayer(InputScript script, double startTime);

  // Appends the events due at `now` (seconds on the same clock as the start time); false once
  // every step has been played.
  bool Advance(double now, int screenWidth, int screenHeight, std::vector<PointerEvent>& out);

 private:
  struct ActiveDrag {
    InputScriptStep step;
  };
  void Emit(std::vector<PointerEvent>& out, EPointerAction action, int finger, Vector2 position);
  Vector2 LastPosition(int finger) const;

  InputScript _script;
  double _startTime;
  std::size_t _next = 0;
  std::vector<ActiveDrag> _drags;
  std::unordered_map<int, Vector2> _last;  // each finger's last position
};

}  // namespace engine
