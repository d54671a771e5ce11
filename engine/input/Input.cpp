/*
 * Collects raw pointer events and mouse buttons in per-world queues and turns them, once per
 * frame, into touches and button states. Update takes a script's due events into the same queue,
 * feeds the held-back and new events through Apply one by one, then works out each touch's
 * movement and phase. Apply changes only the tracked pointers and may put an event off to the next
 * frame. The list that callers read is rebuilt from those pointers at the end of Update, and the
 * left button and mouse position follow from it.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/EngineSystems.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputScriptPlayer.h"

namespace engine {

// Events pass from queue to working, where one Update applies them, and those that must wait go to
// deferred. Keeping the three as members lets their storage be reused from frame to frame.
struct Input::State {
  std::vector<Touch> touches;
  std::vector<Tracked> tracked;
  std::vector<Ignored> ignored;
  std::vector<PointerEvent> queue;
  std::vector<PointerEvent> working;
  std::vector<PointerEvent> deferred;
  MouseButtons buttons[3];
  std::vector<std::pair<int, bool>> buttonQueue;
  Vector2 mousePosition;
  std::unique_ptr<InputScriptPlayer> script;
};

Input::State& Input::S() { return World::Current().Get<State>(); }

// The world's Input system reads what was queued, once something has used input there.
const bool Input::PROVIDED = EngineSystems::Provide(ESystem::Input, [](World& world) {
  if (world.Find<State>()) Update();
});

Touch Input::GetTouch(int index) {
  if (index < 0 || index >= TouchCount()) {
    Log::Error("Input::GetTouch({}) with {} touches", index, TouchCount());
    return {};
  }
  // This is a copy, so unlike the span from Touches it stays usable after the next Update.
  return S().touches[static_cast<std::size_t>(index)];
}

// The range test runs before the array access, so an unknown button reads as false.
bool Input::GetMouseButton(int button) { return button >= 0 && button < 3 && S().buttons[button].held; }
bool Input::GetMouseButtonDown(int button) { return button >= 0 && button < 3 && S().buttons[button].down; }
bool Input::GetMouseButtonUp(int button) { return button >= 0 && button < 3 && S().buttons[button].up; }

// The number is not checked here; Update skips the buttons it does not handle.
void Input::QueueMouseButton(int button, bool down) { S().buttonQueue.emplace_back(button, down); }

void Input::PlayScript(InputScript script) {
  // The start time is taken here, so step times count from this call and not from the next frame.
  S().script = std::make_unique<InputScriptPlayer>(std::move(script), Time::RealtimeSinceStartup());
}

int Input::TouchCount() { return static_cast<int>(S().touches.size()); }
// The span looks into the vector that Update clears and refills, so it must not be kept past the
// next Update or Reset.
std::span<const Touch> Input::Touches() { return S().touches; }
Vector2 Input::MousePosition() { return S().mousePosition; }
void Input::QueueEvent(const PointerEvent& event) { S().queue.push_back(event); }
bool Input::IsScriptPlaying() { return static_cast<bool>(S().script); }
void Input::StopScript() { S().script.reset(); }

// The working list needs no clearing here because Update empties it before it returns.
void Input::Reset() {
  State& st = S();
  st.touches.clear();
  st.tracked.clear();
  st.ignored.clear();
  st.queue.clear();
  st.deferred.clear();
  st.buttonQueue.clear();
  for (auto& b : st.buttons) b = {};
  st.mousePosition = {};
  st.script.reset();
}

// Tries 0, 1, 2 and so on: with fingers 0 and 2 tracked the result is 1. A touch that ended in
// this frame is still tracked, so its id is not reused until the next frame.
int Input::LowestFreeFinger() {
  State& st = S();
  for (int id = 0;; ++id) {
    bool used =
        std::any_of(st.tracked.begin(), st.tracked.end(), [id](const Tracked& t) { return t.touch.fingerId == id; });
    if (!used) return id;
  }
}

void Input::Apply(const PointerEvent& e, std::vector<PointerEvent>& deferred) {
  State& st = S();
  // This comes before the checks below, so the mouse position moves even when the event itself is
  // held back or ignored.
  if (e.source == EPointerSource::Mouse) st.mousePosition = e.position;
  // A pointer is known by source and id together: mouse 0 and touch 0 are different pointers.
  auto same = [&](EPointerSource s, std::int64_t id) { return s == e.source && id == e.id; };
  // Events of a pointer that already has one held back wait behind it, in order.
  if (std::any_of(deferred.begin(), deferred.end(), [&](const PointerEvent& d) { return same(d.source, d.id); })) {
    // Down, up, down of one pointer in a single frame shows as Began, then Ended, then Began over
    // three frames, because the second down waits behind the up.
    deferred.push_back(e);
    return;
  }
  auto ignored =
      std::find_if(st.ignored.begin(), st.ignored.end(), [&](const Ignored& i) { return same(i.source, i.id); });
  if (ignored != st.ignored.end()) {
    // Lifting ends the ignoring, so the next down of this pointer can make a touch again.
    if (e.action == EPointerAction::Up || e.action == EPointerAction::Cancel) st.ignored.erase(ignored);
    return;
  }
  auto it = std::find_if(st.tracked.begin(), st.tracked.end(), [&](const Tracked& t) { return same(t.source, t.id); });
  if (it != st.tracked.end() && (it->touch.phase == ETouchPhase::Ended || it->touch.phase == ETouchPhase::Cancelled)) {
    // Its end is already this frame's news; what follows belongs to the next frame.
    deferred.push_back(e);
    return;
  }
  switch (e.action) {
    case EPointerAction::Down:
      if (it != st.tracked.end()) {
        // A repeated down of a tracked pointer only moves it and makes no second touch.
        it->touch.position = e.position;
        break;
      }
      if (!Application::MultiTouchEnabled() && !st.tracked.empty()) {
        st.ignored.push_back({e.source, e.id});
        break;
      }
      {
        // The true flag tells a touch begun in this Update from one whose phase is still Began
        // from the frame before.
        Tracked t{e.source, e.id, {}, e.position, true};
        t.touch.fingerId = LowestFreeFinger();
        t.touch.position = e.position;
        t.touch.rawPosition = e.position;
        t.touch.phase = ETouchPhase::Began;
        st.tracked.push_back(t);
      }
      break;
    case EPointerAction::Move:
      // A mouse moving with no button down has no tracked touch, so only the mouse position
      // changes.
      if (it != st.tracked.end()) it->touch.position = e.position;
      break;
    case EPointerAction::Up:
    case EPointerAction::Cancel:
      if (it == st.tracked.end()) break;
      // Update clears the flag before the next batch, so the same up ends the touch when it comes
      // round again.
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
  State& st = S();
  for (auto& b : st.buttons) b.down = b.up = false;
  for (auto [button, down] : st.buttonQueue) {
    // Button 0 is skipped because finger 0 sets it at the end of Update.
    if (button < 1 || button >= 3) continue;
    MouseButtons& b = st.buttons[button];
    // Only a change counts: a repeated press does not set down again. A press and release in one
    // batch leave both down and up set, with held false.
    if (down && !b.held) b.down = true;
    if (!down && b.held) b.up = true;
    b.held = down;
  }
  st.buttonQueue.clear();

  // Touches that ended last frame are gone; the others start the frame where they were.
  std::erase_if(st.tracked, [](const Tracked& t) {
    return t.touch.phase == ETouchPhase::Ended || t.touch.phase == ETouchPhase::Cancelled;
  });
  for (auto& t : st.tracked) {
    // Taken before any event is applied, so the delta spans the whole frame: moves from 10 to 14
    // to 20 give 10.
    t.previous = t.touch.position;
    t.changedThisFrame = false;
  }

  // The player adds its events behind those already queued. When it reports its end, its last
  // events are in the queue and are still applied below.
  if (st.script && !st.script->Advance(Time::RealtimeSinceStartup(), Screen::Width(), Screen::Height(), st.queue))
    st.script.reset();

  // Events held back last frame come first, then this frame's in arrival order.
  st.working.swap(st.deferred);
  st.working.insert(st.working.end(), st.queue.begin(), st.queue.end());
  st.queue.clear();
  st.deferred.clear();
  // Apply appends to deferred and not to working, so the loop's iterators stay valid.
  for (const PointerEvent& e : st.working) Apply(e, st.deferred);
  st.working.clear();

  float dt = Time::UnscaledDeltaTime();
  st.touches.clear();
  for (auto& t : st.tracked) {
    Touch& touch = t.touch;
    if (touch.phase == ETouchPhase::Began && t.changedThisFrame) {
      touch.deltaPosition = {};
      touch.deltaTime = 0.0f;
    } else {
      // A touch that began last frame also comes here and turns into Moved or Stationary. An ended
      // one keeps its phase but still gets its last movement.
      touch.deltaPosition = touch.position - t.previous;
      if (touch.phase != ETouchPhase::Ended && touch.phase != ETouchPhase::Cancelled)
        touch.phase = touch.deltaPosition == Vector2::Zero() ? ETouchPhase::Stationary : ETouchPhase::Moved;
      // The time adds up while the touch rests: with frames of 0.02 s it reads 0.02, then 0.04,
      // and a move sets it back to 0.02.
      touch.deltaTime = touch.phase == ETouchPhase::Stationary ? touch.deltaTime + dt : dt;
    }
    st.touches.push_back(touch);
  }

  // The left button is finger 0, whichever back end moves it: the mouse, a touch screen or a script.
  MouseButtons& left = st.buttons[0];
  auto finger0 = std::find_if(st.touches.begin(), st.touches.end(), [](const Touch& t) { return t.fingerId == 0; });
  const bool held =
      finger0 != st.touches.end() && finger0->phase != ETouchPhase::Ended && finger0->phase != ETouchPhase::Cancelled;
  left.down = finger0 != st.touches.end() && finger0->phase == ETouchPhase::Began;
  left.up = finger0 != st.touches.end() && !held;
  left.held = held;
  // With no finger 0 the position keeps its last value, or what a mouse event set in Apply.
  if (finger0 != st.touches.end()) st.mousePosition = finger0->position;
}

}  // namespace engine
