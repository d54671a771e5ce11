/*
 * Turns the timed steps of a script into pointer events, one Advance call at a time. Steps that
 * have come due are emitted first, in script order; a drag emits only its down there and joins the
 * running drags, which the same call then advances. Every event passes through Emit, which also
 * records the finger's position for later steps that carry no point.
 */
#include "engine/input/InputScriptPlayer.h"

#include <algorithm>

namespace engine {

namespace {
// Frame times add up in floating point; a step due "now" must not slip to the next frame.
constexpr double TIME_SLACK = 1e-6;
}  // namespace

InputScriptPlayer::InputScriptPlayer(InputScript script, double startTime)
    : _script(std::move(script)), _startTime(startTime) {}

Vector2 InputScriptPlayer::LastPosition(int finger) const {
  auto it = _last.find(finger);
  return it != _last.end() ? it->second : Vector2();
}

void InputScriptPlayer::Emit(std::vector<PointerEvent>& out, EPointerAction action, int finger, Vector2 position) {
  out.push_back({EPointerSource::Script, finger, action, position});
  _last[finger] = position;
}

bool InputScriptPlayer::Advance(double now, int screenWidth, int screenHeight, std::vector<PointerEvent>& out) {
  double elapsed = now - _startTime + TIME_SLACK;
  const auto& steps = _script.Steps();
  // Steps are sorted by time, so the first one not yet due ends the loop; after a long frame
  // several are caught up in one call.
  while (_next < steps.size() && steps[_next].time <= elapsed) {
    const InputScriptStep& s = steps[_next++];
    Vector2 p = s.hasPoint ? s.from.Resolve(screenWidth, screenHeight) : LastPosition(s.finger);
    switch (s.action) {
      case EScriptAction::Down:
        Emit(out, EPointerAction::Down, s.finger, p);
        break;
      case EScriptAction::Move:
        Emit(out, EPointerAction::Move, s.finger, p);
        break;
      case EScriptAction::Up:
        Emit(out, EPointerAction::Up, s.finger, p);
        break;
      case EScriptAction::Cancel:
        Emit(out, EPointerAction::Cancel, s.finger, p);
        break;
      case EScriptAction::Tap:
        Emit(out, EPointerAction::Down, s.finger, p);
        Emit(out, EPointerAction::Up, s.finger, p);
        break;
      case EScriptAction::Drag:
        Emit(out, EPointerAction::Down, s.finger, p);
        _drags.push_back({s});
        break;
    }
  }
  // Drags in progress: one move per frame along the straight line, the up at the end.
  for (auto it = _drags.begin(); it != _drags.end();) {
    const InputScriptStep& s = it->step;
    Vector2 from = s.from.Resolve(screenWidth, screenHeight);
    Vector2 to = s.to.Resolve(screenWidth, screenHeight);
    // A drag at 1.0 lasting 0.5, seen at 1.25 with a start time of 0, gives t = 0.5, the midpoint.
    double t = s.duration > 0.0 ? (now - _startTime - s.time) / s.duration : 1.0;
    if (elapsed >= s.time + s.duration) {
      Emit(out, EPointerAction::Move, s.finger, to);
      Emit(out, EPointerAction::Up, s.finger, to);
      it = _drags.erase(it);
    } else {
      // A drag begun within the slack can have t at or just below 0 and gets no move yet; t is
      // below 1 in this branch, so the unclamped lerp cannot overshoot.
      if (t > 0.0) Emit(out, EPointerAction::Move, s.finger, Vector2::LerpUnclamped(from, to, static_cast<float>(t)));
      ++it;
    }
  }
  // The call that returns false may still have appended the last events.
  return _next < steps.size() || !_drags.empty();
}

}  // namespace engine
