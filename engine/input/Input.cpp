#include "engine/input/Input.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputScriptPlayer.h"

namespace engine {

std::vector<Touch> Input::_touches;
std::vector<Input::Tracked> Input::_tracked;
std::vector<Input::Ignored> Input::_ignored;
std::vector<PointerEvent> Input::_queue;
std::vector<PointerEvent> Input::_working;
std::vector<PointerEvent> Input::_deferred;
Input::MouseButtons Input::_buttons[3];
std::vector<std::pair<int, bool>> Input::_buttonQueue;
Vector2 Input::_mousePosition;
std::unique_ptr<InputScriptPlayer> Input::_script;
bool Input::_installed = false;

namespace {
// Input is read early in the frame, after the window's event pump (order -100).
constexpr int INPUT_ORDER = -50;
}  // namespace

Touch Input::GetTouch(int index) {
  if (index < 0 || index >= TouchCount()) {
    Log::Error("Input::GetTouch({}) with {} touches", index, TouchCount());
    return {};
  }
  return _touches[static_cast<std::size_t>(index)];
}

bool Input::GetMouseButton(int button) { return button >= 0 && button < 3 && _buttons[button].held; }
bool Input::GetMouseButtonDown(int button) { return button >= 0 && button < 3 && _buttons[button].down; }
bool Input::GetMouseButtonUp(int button) { return button >= 0 && button < 3 && _buttons[button].up; }

void Input::QueueMouseButton(int button, bool down) { _buttonQueue.emplace_back(button, down); }

void Input::PlayScript(InputScript script) {
  _script = std::make_unique<InputScriptPlayer>(std::move(script), Time::RealtimeSinceStartup());
}

void Input::Install() {
  static std::uint64_t installedIn = 0;
  if (installedIn == World::Current().Id()) return;
  installedIn = World::Current().Id();
  PlayerLoop::AddSystem(
      EPlayerLoopPhase::EarlyUpdate, [] { Update(); }, INPUT_ORDER);
  if (_installed) return;
  _installed = true;
  PlayerLoop::AddResetHook([] {
    Reset();
    Install();
  });
}

void Input::Reset() {
  _touches.clear();
  _tracked.clear();
  _ignored.clear();
  _queue.clear();
  _deferred.clear();
  _buttonQueue.clear();
  for (auto& b : _buttons) b = {};
  _mousePosition = {};
  _script.reset();
}

int Input::LowestFreeFinger() {
  for (int id = 0;; ++id) {
    bool used =
        std::any_of(_tracked.begin(), _tracked.end(), [id](const Tracked& t) { return t.touch.fingerId == id; });
    if (!used) return id;
  }
}

void Input::Apply(const PointerEvent& e, std::vector<PointerEvent>& deferred) {
  if (e.source == EPointerSource::Mouse) _mousePosition = e.position;
  auto same = [&](EPointerSource s, std::int64_t id) { return s == e.source && id == e.id; };
  // Events of a pointer that already has one held back wait behind it, in order.
  if (std::any_of(deferred.begin(), deferred.end(), [&](const PointerEvent& d) { return same(d.source, d.id); })) {
    deferred.push_back(e);
    return;
  }
  auto ignored = std::find_if(_ignored.begin(), _ignored.end(), [&](const Ignored& i) { return same(i.source, i.id); });
  if (ignored != _ignored.end()) {
    if (e.action == EPointerAction::Up || e.action == EPointerAction::Cancel) _ignored.erase(ignored);
    return;
  }
  auto it = std::find_if(_tracked.begin(), _tracked.end(), [&](const Tracked& t) { return same(t.source, t.id); });
  if (it != _tracked.end() && (it->touch.phase == ETouchPhase::Ended || it->touch.phase == ETouchPhase::Cancelled)) {
    // Its end is already this frame's news; what follows belongs to the next frame.
    deferred.push_back(e);
    return;
  }
  switch (e.action) {
    case EPointerAction::Down:
      if (it != _tracked.end()) {
        it->touch.position = e.position;
        break;
      }
      if (!Application::MultiTouchEnabled() && !_tracked.empty()) {
        _ignored.push_back({e.source, e.id});
        break;
      }
      {
        Tracked t{e.source, e.id, {}, e.position, true};
        t.touch.fingerId = LowestFreeFinger();
        t.touch.position = e.position;
        t.touch.rawPosition = e.position;
        t.touch.phase = ETouchPhase::Began;
        _tracked.push_back(t);
      }
      break;
    case EPointerAction::Move:
      if (it != _tracked.end()) it->touch.position = e.position;
      break;
    case EPointerAction::Up:
    case EPointerAction::Cancel:
      if (it == _tracked.end()) break;
      if (it->touch.phase == ETouchPhase::Began && it->changedThisFrame) {
        deferred.push_back(e);
        break;
      }
      it->touch.position = e.position;
      it->touch.phase = e.action == EPointerAction::Up ? ETouchPhase::Ended : ETouchPhase::Cancelled;
      it->changedThisFrame = true;
      break;
  }
}

void Input::Update() {
  for (auto& b : _buttons) b.down = b.up = false;
  for (auto [button, down] : _buttonQueue) {
    if (button < 1 || button >= 3) continue;
    MouseButtons& b = _buttons[button];
    if (down && !b.held) b.down = true;
    if (!down && b.held) b.up = true;
    b.held = down;
  }
  _buttonQueue.clear();

  // Touches that ended last frame are gone; the others start the frame where they were.
  std::erase_if(_tracked, [](const Tracked& t) {
    return t.touch.phase == ETouchPhase::Ended || t.touch.phase == ETouchPhase::Cancelled;
  });
  for (auto& t : _tracked) {
    t.previous = t.touch.position;
    t.changedThisFrame = false;
  }

  if (_script && !_script->Advance(Time::RealtimeSinceStartup(), Screen::Width(), Screen::Height(), _queue))
    _script.reset();

  // Events held back last frame come first, then this frame's in arrival order.
  _working.swap(_deferred);
  _working.insert(_working.end(), _queue.begin(), _queue.end());
  _queue.clear();
  _deferred.clear();
  for (const PointerEvent& e : _working) Apply(e, _deferred);
  _working.clear();

  float dt = Time::UnscaledDeltaTime();
  _touches.clear();
  for (auto& t : _tracked) {
    Touch& touch = t.touch;
    if (touch.phase == ETouchPhase::Began && t.changedThisFrame) {
      touch.deltaPosition = {};
      touch.deltaTime = 0.0f;
    } else {
      touch.deltaPosition = touch.position - t.previous;
      if (touch.phase != ETouchPhase::Ended && touch.phase != ETouchPhase::Cancelled)
        touch.phase = touch.deltaPosition == Vector2::Zero() ? ETouchPhase::Stationary : ETouchPhase::Moved;
      touch.deltaTime = touch.phase == ETouchPhase::Stationary ? touch.deltaTime + dt : dt;
    }
    _touches.push_back(touch);
  }

  // The left button is finger 0, whichever back end moves it: the mouse, a touch screen or a script.
  MouseButtons& left = _buttons[0];
  auto finger0 = std::find_if(_touches.begin(), _touches.end(), [](const Touch& t) { return t.fingerId == 0; });
  const bool held =
      finger0 != _touches.end() && finger0->phase != ETouchPhase::Ended && finger0->phase != ETouchPhase::Cancelled;
  left.down = finger0 != _touches.end() && finger0->phase == ETouchPhase::Began;
  left.up = finger0 != _touches.end() && !held;
  left.held = held;
  if (finger0 != _touches.end()) _mousePosition = finger0->position;
}

}  // namespace engine
